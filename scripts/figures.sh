#!/usr/bin/env bash
# The project's figures, printed after every test run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/size_report.sh
echo
echo "page cycles on the simulated PC (goal: under 20 microseconds each)"
build/bench/velkor_bench --benchmark_min_time=0.2 2>/dev/null | grep -E '^(PageCycle|DumpPass)'
echo
bench/terminal_pages.sh 4
echo
python3 bench/tmux_key_latency.py
echo
echo "VELKOR.EXE in DOSBox; every table page and the dump viewer J beside CALIB.EXE, the least machine work of their cycle (goal: within 3 times)"
bench/dos_cycles.sh 12
echo
echo "VELKOR.EXE /S in DOSBox: the capture's machine time and size"
bench/capture_time.sh
echo
# Soak: page A of the simulated PC for 100 000 cycles, memory before and after.
build/bench/velkor_soak a 100000
