#!/usr/bin/env bash
# Fuzzes the field editor: libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, built with clang in build-fuzz/. Not part of
# the normal test run.
#   scripts/fuzz_editor.sh [seconds (default 300)] [more libFuzzer options]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
shift || true

. scripts/packages.sh
install_packages fuzz clang libclang-rt-14-dev cmake

cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j2
mkdir -p build-fuzz/corpus build-fuzz/findings
build-fuzz/editor_fuzzer -max_total_time="$seconds" -max_len=600 -print_final_stats=1 \
  -artifact_prefix=build-fuzz/findings/ "$@" build-fuzz/corpus
