#!/usr/bin/env bash
# Builds everything and runs every test: the host tests on the simulated PC
# and, where present, the tests of VELKOR.EXE in DOSBox; then the figures.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
if [ -x scripts/figures.sh ]; then scripts/figures.sh; fi
