#!/usr/bin/env bash
# Makes the read-me's screenshots, doc/screenshots/*.png: VELKOR.EXE in
# DOSBox (tests/dos's dosbox_show), its text video memory saved at three
# snapshots (the main menu, page A, page J at F000h:E000h) and drawn with
# the VGA's code page 437 font of Debian's console-data in 9 x 16 cells,
# 720 x 400 pixels as on a VGA. The machine's clock starts at a fixed
# moment, so the pictures change only when the screens do.
#
#   scripts/screenshots.sh [--build DIR] [--out DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
out="$root/doc/screenshots"
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$(realpath -m "$2")"; shift 2 ;;
    --out) out="$(realpath -m "$2")"; shift 2 ;;
    *) echo "screenshots: unknown option $1" >&2; exit 2 ;;
  esac
done

. "$root/scripts/packages.sh"
install_packages screenshots console-data dosbox python3
font=/usr/share/consolefonts/default8x16.psf.gz

if [ ! -f "$build/CMakeCache.txt" ] && [ "$build" = "$root/build" ]; then "$root/scripts/setup.sh"; fi
cmake --build "$build" -j "$(nproc)" --target dosbox_show

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/tests/dos/dosbox_show" --start 1994-05-03,10:30:00 --cells "$work/screen" \
  idle snap \
  a idle snap esc idle \
  j s F000 enter o E000 enter idle snap esc idle \
  esc >"$work/log" || { cat "$work/log" >&2; exit 1; }
grep -q '^exit code 0,' "$work/log" || { cat "$work/log" >&2; exit 1; }

mkdir -p "$out"
names=(menu page-a page-j)
for i in 0 1 2; do
  python3 "$root/scripts/screen_png.py" "$font" "$work/screen-$i.bin" "$out/${names[$i]}.png"
  echo "screenshots: $out/${names[$i]}.png"
done
