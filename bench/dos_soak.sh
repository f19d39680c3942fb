#!/usr/bin/env bash
# Soak run of VELKOR.EXE in DOSBox at full speed: every page and back to the
# menu PASSES times (default 1000) by script; fails unless the program ends
# with exit code 0, all vectors restored and a quarter of its stack unused.
# Page B waits half a second a cycle, so a pass takes over half a second.
set -euo pipefail
cd "$(dirname "$0")/.."
exec build/tests/dos/velkor_dos_figures soak "${1:-1000}"
