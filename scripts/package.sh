#!/usr/bin/env bash
# Makes VELKOR's packages under dist/ (or --out DIR):
#   velkor-2.02-dos.zip   APPINFO/VELKOR.LSM, BIN/VELKOR.EXE,
#                         DOC/VELKOR/LIESMICH.TXT and LICENSE.TXT
#   VELKOR.IMA            a 1.44 MB FAT12 diskette with VELKOR.EXE,
#                         LIESMICH.TXT and LICENSE.TXT
#   velkor_2.02_*.deb     the terminal build as a Debian package (CPack)
# Installs zip, mtools and dpkg-dev when they are missing, like setup.sh, and
# builds first (setup.sh when there is no build yet).
#
#   scripts/package.sh [--build DIR] [--out DIR] [--no-build] [--no-deb]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
out="$root/dist"
do_build=1
do_deb=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$(realpath -m "$2")"; shift 2 ;;
    --out) out="$(realpath -m "$2")"; shift 2 ;;
    --no-build) do_build=0; shift ;;
    --no-deb) do_deb=0; shift ;;
    *) echo "package: unknown option $1" >&2; exit 2 ;;
  esac
done

. "$root/scripts/packages.sh"
install_packages package zip mtools dpkg-dev

if [ $do_build -eq 1 ]; then
  if [ ! -f "$build/CMakeCache.txt" ] && [ "$build" = "$root/build" ]; then "$root/scripts/setup.sh"; fi
  cmake --build "$build" -j "$(nproc)" --target velkor velkor_exe
fi
exe="$build/VELKOR.EXE"
[ -f "$exe" ] || { echo "package: $exe not found (build first)" >&2; exit 1; }

version=2.02
# Where the project puts its downloads; the .deb's Homepage (CMakeLists.txt).
site=https://velkor-projekt.de/
maintainer="das VELKOR-Projekt <velkor@velkor-projekt.de>"
# The date of the sources, so the same sources give the same packages.
date="$(git -C "$root" log -1 --format=%cs 2>/dev/null || date -u +%F)"
stamp="${date}T00:00:00Z"
# mtools and CPack date what they make by these, not by the clock and zone
# of the build: the volume label, the diskette's files, the .deb's members.
export SOURCE_DATE_EPOCH="$(date -u -d "$stamp" +%s)" TZ=UTC

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
mkdir -p "$out" "$stage/zip/APPINFO" "$stage/zip/BIN" "$stage/zip/DOC/VELKOR"

# Text for DOS: code page 437, CR LF.
dos_text() { iconv -f UTF-8 -t CP437 | sed 's/$/\r/'; }

dos_text <"$root/doc/liesmich.txt" >"$stage/zip/DOC/VELKOR/LIESMICH.TXT"
dos_text <"$root/LICENSE" >"$stage/zip/DOC/VELKOR/LICENSE.TXT"
dos_text >"$stage/zip/APPINFO/VELKOR.LSM" <<EOF
Begin3
Title:          VELKOR
Version:        $version
Entered-date:   $date
Description:    Zeigt die Konfiguration und den laufenden Zustand eines PCs:
                Adapter, Schnittstellen, Laufwerke, CMOS, Speicher, residente
                Programme, Maus, Länderdaten und Tastatur, mit Speicher-Dump,
                direktem Interrupt-Aufruf und Bericht (VELKOR /R). Braucht
                einen 386 oder neuer.
Keywords:       Systeminformation, Hardware, BIOS, CMOS, Speicher, Diagnose
Author:         das VELKOR-Projekt
Maintained-by:  $maintainer
Primary-site:   ${site}dos/velkor-$version-dos.zip
Platforms:      DOS
Copying-policy: MIT
End
EOF
cp "$exe" "$stage/zip/BIN/VELKOR.EXE"
find "$stage/zip" -exec touch -d "$stamp" {} +

zipfile="$out/velkor-$version-dos.zip"
rm -f "$zipfile"
(cd "$stage/zip" && TZ=UTC zip -q -X -D "$zipfile" APPINFO/VELKOR.LSM BIN/VELKOR.EXE DOC/VELKOR/LIESMICH.TXT \
  DOC/VELKOR/LICENSE.TXT)

image="$out/VELKOR.IMA"
rm -f "$image"
export MTOOLS_SKIP_CHECK=1
mformat -C -f 1440 -v VELKOR -N "${date//-/}" -i "$image" ::
mcopy -m -i "$image" "$stage/zip/BIN/VELKOR.EXE" ::VELKOR.EXE
mcopy -m -i "$image" "$stage/zip/DOC/VELKOR/LIESMICH.TXT" ::LIESMICH.TXT
mcopy -m -i "$image" "$stage/zip/DOC/VELKOR/LICENSE.TXT" ::LICENSE.TXT

made=("$zipfile" "$image")
if [ $do_deb -eq 1 ]; then
  (cd "$stage" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$stage/deb" >/dev/null)
  for deb in "$stage"/deb/*.deb; do
    cp "$deb" "$out/"
    made+=("$out/$(basename "$deb")")
  done
fi
for f in "${made[@]}"; do echo "package: $f"; done
