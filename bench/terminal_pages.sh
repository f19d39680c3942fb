#!/usr/bin/env bash
# The terminal build's figures for the menu and every page standing idle:
# bytes written per second, CPU share, and the time from a key to the
# changed screen (a base key where the page shows numbers, a cursor key on
# the bit panels and the dump, Escape back to the menu elsewhere).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-4}"
echo "terminal front-end, idle, ${seconds} s each (goals: under 1 % CPU, only changed cells, key within 20 ms)"
run() { python3 bench/terminal_idle.py --seconds "$seconds" --label "$1" --probe-key "$2" ${3:+"$3"}; }
run "menu" " "
for page in C E F; do run "page $page" "h" "$page"; done
for page in G H; do run "page $page" '\x1b[D' "$page"; done
for page in A B D I K L M N O Q; do run "page $page" '\x1b' "$page"; done
run "page J" '\x1b[B' J
run "page P" "b" P
