#!/usr/bin/env bash
# How long VELKOR.EXE's unpacker takes in DOSBox at a fixed number of
# instructions a millisecond (default 3000, core=normal, roughly a 386SX):
# UNPCHECK.EXE (tests/dos) counts the BIOS ticks from the exec to the
# unpacker's jump into the program, which it turns back, and checks the
# image; DOS's loading of the file is in the count too.
set -euo pipefail
cd "$(dirname "$0")/.."
cycles="${1:-3000}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp build/UNPCHECK.EXE "$dir/UNPCHECK.EXE"
cp build/VELKOR.EXE "$dir/PACKED.EXE"
cp build/platform/dos/velkor_exe.bin "$dir/IMAGE.BIN"
cat > "$dir/dosbox.conf" <<CONF
[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
memsize=4
[cpu]
core=normal
cputype=auto
cycles=fixed $cycles
[mixer]
nosound=true
[autoexec]
mount c "$dir"
c:
UNPCHECK.EXE
exit
CONF
HOME="$dir" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 dosbox -conf "$dir/dosbox.conf" -noconsole \
  >/dev/null 2>&1
result=$(tr -d '\r' < "$dir/RESULT.TXT")
ticks=$(sed -n 's/^TICKS=//p' <<< "$result")
differing=$(sed -n 's/^DIFFERING=//p' <<< "$result")
[ "$differing" = 0 ] || { echo "dos_unpack: the image differs: $result" >&2; exit 1; }
echo "VELKOR.EXE unpacked in $ticks BIOS ticks ($(( ticks * 549 / 10 )) ms, within 55 ms) at cycles=fixed $cycles," \
  "about $(( ticks * 549 * cycles / 10000 )) thousand instructions"
