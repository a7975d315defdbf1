#!/usr/bin/env bash
# Times the ante-mortem report end to end on demo databases of 10, 1,000 and
# 100,000 lots:
# - the whole report command (process start, query, both layouts written to
#   PDF, and the merge into one notice): wall time and peak memory per size;
# - when the benchmark bench_report_e2e is built, the query and both layouts
#   in one process (Google Benchmark), each size in its own process so that
#   each peak memory is its own.
# Usage: scripts/bench-report.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
bin="$build/bin"
work="$build/bench-report"
mkdir -p "$work"
export QT_QPA_PLATFORM=offscreen
export ANTEMORTEM_COMMON_DATA_DIR="$work/common-data"
mkdir -p "$ANTEMORTEM_COMMON_DATA_DIR"
"$bin/regsvr" /s "$bin/libPDFSplitMerge.so"
echo "report command:"
printf '%8s %10s %12s\n' lots seconds peak_MB
for lots in 10 1000 100000; do
  db="$work/db-$lots"
  [ -f "$db/ZARIZ_PEC.db" ] || "$bin/antemortem" demo-db --out "$db" --days 1 --lots-per-day "$lots" --force >/dev/null 2>&1
  # One warm-up run, then the best of three.
  best=""
  for run in 0 1 2 3; do
    /usr/bin/time -o "$work/time.txt" -f '%e %M' "$bin/antemortem" report --db "$db" --date 2026-12-15 \
      --front "$work/front-$lots.pdf" --back "$work/back-$lots.pdf" --out "$work/notice-$lots.pdf" >/dev/null 2>&1
    out=$(tail -n 1 "$work/time.txt")
    if [ "$run" -eq 0 ]; then continue; fi
    if [ -z "$best" ] || awk -v a="${out% *}" -v b="${best% *}" 'BEGIN{exit !(a<b)}'; then best="$out"; fi
    if [ "$lots" -ge 100000 ]; then break; fi
  done
  printf '%8s %10s %12.1f\n' "$lots" "${best% *}" "$(awk -v k="${best#* }" 'BEGIN{print k/1024}')"
done

if [ -x "$bin/bench_report_e2e" ]; then
  echo
  echo "in process (query and both layouts to PDF, bench_report_e2e):"
  printf '%8s %10s %12s\n' lots seconds peak_MB
  for lots in 10 1000 100000; do
    "$bin/bench_report_e2e" --benchmark_filter="^ReportEndToEnd/$lots/" --benchmark_format=csv 2>/dev/null |
      awk -F, -v lots="$lots" '
        NR == 1 { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); column[$i] = i } next }
        /^"ReportEndToEnd/ {
          unit = $column["time_unit"]
          scale = unit == "ms" ? 1e-3 : unit == "us" ? 1e-6 : unit == "ns" ? 1e-9 : 1
          seconds = $column["real_time"] * scale
          printf "%8s %10.3f %12.1f\n", lots, seconds, $column["peak_MB"]
        }'
  done
fi
