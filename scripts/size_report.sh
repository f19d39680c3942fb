#!/usr/bin/env bash
# Prints VELKOR.EXE's file size and the conventional memory it needs (PSP,
# load image, .bss and stack: what DOS allocates), against their budgets, and
# for a packed file (entered at CS 1, not at the program's entry) the packed
# and the unpacked image. With --check it fails when a budget is exceeded.
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [ "${1:-}" = "--check" ]; then check=1; shift; fi
exe="${1:-build/VELKOR.EXE}"
[ -f "$exe" ] || { echo "size_report: $exe not found (build first)" >&2; exit 1; }

file_budget=81920
memory_budget=114688
word() { od -An -t u2 -j "$1" -N 2 "$exe" | tr -d ' '; }

file_size=$(stat -c %s "$exe")
header=$(( $(word 8) * 16 ))
extra=$(( $(word 10) * 16 ))
image=$(( file_size - header ))
memory=$(( 256 + (image + 15) / 16 * 16 + extra ))
# The layout record at the start of the image: code paragraphs, data in the
# file, data segment in memory, entry, end of .bss.
code=$(( $(word $((header + 4))) * 16 ))
data=$(word $((header + 6)))
segment=$(word $((header + 8)))
bss_end=$(word $((header + 12)))
code1=$(( $(word $((header + 16))) * 16 ))
code2=$(( code - code1 ))

printf '%s: %d bytes file (budget %d, %d%%)\n' "$(basename "$exe")" "$file_size" "$file_budget" $(( file_size * 100 / file_budget ))
printf '  memory %d bytes (budget %d, %d%%): PSP 256, code %d, data %d, .bss %d, stack %d\n' \
  "$memory" "$memory_budget" $(( memory * 100 / memory_budget )) "$code" "$data" $(( bss_end - data )) $(( segment - bss_end ))
if [ "$(word 22)" != 0 ]; then
  printf '  packed image %d bytes, unpacked %d (%d%%)\n' "$image" $(( code + data )) $(( image * 100 / (code + data) ))
fi
printf '  data segment %d of 65536 bytes\n' "$segment"
# The capture's code has a segment of its own (far_segment.py).
printf '  code segments %d and %d of 65520 bytes each\n' "$code1" "$code2"

if [ $check -eq 1 ] && { [ "$file_size" -ge $file_budget ] || [ "$memory" -ge $memory_budget ] ||
                          [ "$code1" -gt 65520 ] || [ "$code2" -gt 65520 ]; }; then
  echo "size_report: over budget" >&2
  exit 1
fi
