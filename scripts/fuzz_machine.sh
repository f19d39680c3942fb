#!/usr/bin/env bash
# Fuzzes the simulated PC under AddressSanitizer and UndefinedBehaviorSanitizer
# (libFuzzer, built with clang in build-fuzz/). Not part of the normal test
# run; the inputs that once broke something are replayed by the ordinary
# tests (tests/fuzz_regressions/).
#   fuzz_machine: any interrupt with random registers, far calls into the
#                 served routines, peeks, pokes, ports, keys and time
#   fuzz_program: VELKOR itself, typed at by random keys (pages J and P with
#                 any address and any call), the machine changing under it
#   fuzz_chains:  the walks of DOS's memory and device chains over memory
#                 the input writes (they end, and read nothing past 1 MB)
#   fuzz_capture: the reader of captures (velkor --machine FILE) on any bytes,
#                 seeded with a capture of the simulated PC
#   scripts/fuzz_machine.sh [seconds per target (default 300)] [targets...]
# FUZZ_INSTALL=no skips the run when clang or its fuzzer runtime is missing,
# instead of installing them.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_machine fuzz_program fuzz_chains fuzz_capture)

. scripts/packages.sh
missing_packages clang libclang-rt-14-dev cmake
if [ ${#need[@]} -gt 0 ] && [ "${FUZZ_INSTALL:-yes}" = no ]; then
  echo "fuzz: ${need[*]} missing, skipped"
  exit 0
fi
install_packages fuzz clang libclang-rt-14-dev cmake

cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j2 --target "${targets[@]}" >build-fuzz/build.log 2>&1 || { cat build-fuzz/build.log; exit 1; }
mkdir -p build-fuzz/findings
for t in "${targets[@]}"; do
  corpus="build-fuzz/corpus-$t"
  mkdir -p "$corpus"
  # Seed with the regression inputs, so the fuzzer starts where faults were.
  if [ "$t" = fuzz_capture ] && [ -x build/velkor ] && [ ! -e "$corpus/xt.vks" ]; then
    build/velkor --capture --machine xt >"$corpus/xt.vks" || rm -f "$corpus/xt.vks"
  fi
  [ -d "tests/fuzz_regressions/${t#fuzz_}" ] && cp -n tests/fuzz_regressions/"${t#fuzz_}"/* "$corpus"/ 2>/dev/null || true
  log="build-fuzz/$t.log"
  status=0
  started=$SECONDS
  # The program needs longer inputs than the machine: each byte is a key.
  options=()
  [ "$t" = fuzz_program ] && options=(-max_len=1024 -len_control=20)
  build-fuzz/"$t" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 -print_funcs=0 "${options[@]}" \
    -artifact_prefix=build-fuzz/findings/"$t"- "$corpus" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  echo "$t: ${runs:-0} runs in $((SECONDS - started)) s (${rate:-0} a second), corpus $(ls "$corpus" | wc -l) inputs"
  if [ $status -ne 0 ]; then
    grep -E "ERROR|runtime error|machine fault|SUMMARY" "$log" | head -5
    echo "$t: FINDING, see $log and build-fuzz/findings/" >&2
    exit 1
  fi
done
