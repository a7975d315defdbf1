#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for
# SECONDS (default 60) on its seed corpus in fuzz/corpus/<target>.
#   scripts/fuzz.sh [SECONDS]
# The targets are the folders of fuzz/corpus (one per add_antemortem_fuzzer()
# in fuzz/CMakeLists.txt). Findings (crash-*, leak-*, timeout-*, oom-* files)
# go to build-fuzz/findings and make the script fail. FUZZ_RUNS=N runs each
# target N inputs instead of for a time; FUZZ_TARGETS="a b" picks targets;
# FUZZ_TIMEOUT=S is the wall time one input may take (default 10; a long
# session under nice on a busy machine wants more).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="$root/build-fuzz"
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  targets=()
  for dir in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DANTEMORTEM_FUZZ=ON -DANTEMORTEM_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

findings="$build/findings"
mkdir -p "$findings"
export QT_QPA_PLATFORM=offscreen
# A small quarantine: each input frees all it took, and cycling the default
# 256 MB of freed memory costs more page faults than the input's own work
# (runs go two to three times faster); a use after free within the input is
# still caught.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:quarantine_size_mb=16:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"   # the seeds plus what the runs found
  mkdir -p "$corpus"
  cp -n "$root/fuzz/corpus/$target/"* "$corpus/" 2>/dev/null || true
  if [ -n "${FUZZ_RUNS:-}" ]; then limit=(-runs="$FUZZ_RUNS"); else limit=(-max_total_time="$seconds"); fi
  echo "== $target"
  if ! "$build/fuzz/$target" "${limit[@]}" -timeout="${FUZZ_TIMEOUT:-10}" -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$findings/$target-" "$corpus" 2>"$build/$target.log"; then
    status=1
    tail -n 40 "$build/$target.log"
  fi
  grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb)|ERROR|SUMMARY|^Done" "$build/$target.log" || true
done
exit "$status"
