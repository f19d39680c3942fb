#!/usr/bin/env bash
# Installs what building and testing VELKOR needs, when it is missing, and
# configures and builds everything in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/packages.sh
install_packages setup cmake g++ make libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev dosbox tmux \
  binutils zip mtools dpkg-dev lintian python3-pyte \
  xvfb x11-xkb-utils xdotool xterm kitty alacritty libgl1-mesa-dri fonts-dejavu-core

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
