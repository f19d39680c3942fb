#!/usr/bin/env bash
# VELKOR.EXE's page cycles per second in DOSBox at a fixed 3000 instructions
# a millisecond (core=normal, roughly a 386SX): one DOSBox run opens every
# table page and the dump viewer and counts its keyboard polls over TICKS
# BIOS ticks (default 18, a second). Pages B and O wait on purpose (500 and
# 50 ms a cycle). A second argument picks pages: bench/dos_cycles.sh 18 AEJ
set -euo pipefail
cd "$(dirname "$0")/.."
exec build/tests/dos/velkor_dos_figures cycles "${1:-18}" ${2:+"$2"}
