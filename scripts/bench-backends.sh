#!/usr/bin/env bash
# The PostgreSQL backend against the embedded one, on a throwaway cluster of
# its own (stopped and removed on exit, also on failure):
# - the report query for 1,000 and 100,000 lots on both backends
#   (bench_query_backends: median wall time of each and the ratio);
# - the load test: 20 workstations at once on one server, each handing over
#   its own parameter rows and running the 1,000-lot report to a merged
#   notice; none may read or delete another's rows, every notice must be
#   complete. Prints the wall time and the server's peak connections.
# Usage: scripts/bench-backends.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
bin="$build/bin"
work=$(mktemp -d "${TMPDIR:-/tmp}/antemortem-bench.XXXXXX")
state="$work/cluster.state"
cleanup() {
  bash "$root/scripts/pg-test-cluster.sh" stop "$state" || true
  kill "${sampler:-}" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen
export ANTEMORTEM_COMMON_DATA_DIR="$work/common-data"
mkdir -p "$ANTEMORTEM_COMMON_DATA_DIR"
"$bin/regsvr" /s "$bin/libPDFSplitMerge.so"

bash "$root/scripts/pg-test-cluster.sh" start "$state" >/dev/null
socket=$(cat "$state")
export PGPASSFILE="$socket/pgpass"
admin() { psql -X -q -v ON_ERROR_STOP=1 -h "$socket" -p 5432 -U postgres "$@"; }
owner_url() { echo "postgresql://postgres@/$1?host=$socket&port=5432"; }
login_url() { echo "postgresql://zariz_app@/$1?host=$socket&port=5432"; }

echo "report query, median of 5 runs (machine shared with other builds: figures are indicative):"
for lots in 1000 100000; do
  admin -d postgres -c "CREATE DATABASE bench_$lots"
  "$bin/antemortem" demo-db --out "$(owner_url bench_$lots)" --days 1 --lots-per-day "$lots" >/dev/null 2>&1
  "$bin/antemortem" demo-db --out "$work/sqlite-$lots" --days 1 --lots-per-day "$lots" >/dev/null 2>&1
  printf '%8s lots: ' "$lots"
  "$bin/bench_query_backends" --sqlite "$work/sqlite-$lots" --pg "$(login_url bench_$lots)" --runs 5 2>/dev/null
done

echo
echo "load test: 20 workstations at once, 1,000-lot report each"
out="$work/load"
mkdir -p "$out"
peak_file="$work/peak"
echo 0 >"$peak_file"
( while true; do
    n=$(admin -d postgres -At -c "select count(*) from pg_stat_activity where backend_type = 'client backend'" 2>/dev/null || echo 0)
    [ "$n" -gt "$(cat "$peak_file")" ] && echo "$n" >"$peak_file"
    sleep 0.05
  done ) &
sampler=$!
start=$(date +%s.%N)
pids=()
for id in $(seq 1 20); do
  "$bin/pg_workstation" --db "$(login_url bench_1000)" --id "$id" --date 2026-12-15 --out "$out" \
    >"$out/ws-$id.log" 2>&1 &
  pids+=($!)
done
while [ "$(ls "$out"/ready-* 2>/dev/null | wc -l)" -lt 20 ]; do sleep 0.05; done
touch "$out/go"
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=$((failed + 1)); done
end=$(date +%s.%N)
kill "$sampler" 2>/dev/null || true
wait "$sampler" 2>/dev/null || true
# Every notice complete and the same as the first one's text.
pdftotext "$out/notice-1.pdf" "$out/reference.txt" 2>/dev/null || true
for id in $(seq 1 20); do
  if ! pdftotext "$out/notice-$id.pdf" "$out/notice-$id.txt" 2>/dev/null || ! cmp -s "$out/reference.txt" "$out/notice-$id.txt"; then
    echo "workstation $id: notice missing or different"; failed=$((failed + 1))
  fi
done
left=$(admin -d bench_1000 -At -c "select count(*) from zariz.zariz_session")
pages=$(qpdf --show-npages "$out/notice-1.pdf" 2>/dev/null || echo "?")
printf 'wall time %.2f s, peak client connections %s, notices of %s pages, parameter rows left %s, failures %s\n' \
  "$(awk -v a="$start" -v b="$end" 'BEGIN{print b - a}')" "$(cat "$peak_file")" "$pages" "$left" "$failed"
grep -h "ms$" "$out"/ws-*.log | sort -t' ' -k2 -n | head -3
[ "$failed" -eq 0 ]
