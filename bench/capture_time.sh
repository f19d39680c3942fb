#!/usr/bin/env bash
# How long VELKOR.EXE /S > CAP.VKS takes in DOSBox at a fixed 3000
# instructions a millisecond (core=normal, roughly a 386SX), in machine time
# by the BIOS tick count from the exec to the program's end, and how large
# the capture of DOSBox is; beside it the capture of the simulated profile
# of DOSBox (velkor --capture --machine dosbox). Another first argument
# times other parameters (bench/capture_time.sh "/R /X").
set -euo pipefail
cd "$(dirname "$0")/.."
build/tests/dos/velkor_dos_figures capture "${1:-/S}"
echo "velkor --capture --machine dosbox: $(build/velkor --capture --machine dosbox | wc -c) bytes"
