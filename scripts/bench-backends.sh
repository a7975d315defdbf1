#!/usr/bin/env bash
# The PostgreSQL backend against the embedded one, on a throwaway cluster of
# its own (stopped and removed on exit, also on failure):
# - the report query for 1,000 and 100,000 lots on both backends
#   (bench_query_backends: median wall time of each and the ratio);
# - the whole "antemortem report" command (query, reading one way, PDF) on
#   both backends, taken in turns: median wall and CPU time of this process
#   (--report-runs R, default 3; 0 skips it), and the server's own figures
#   for the report statement from pg_stat_statements when the server has it;
# - the load test: N workstations (default 20) at once on one server, each
#   handing over its own parameter rows, reading back exactly those, running
#   the 1,000-lot report to a merged notice, then handing rows over again on
#   new sessions while the others work (pg_workstation); none may read or
#   lose another's rows or its own, every notice must be complete. Prints the
#   wall time and the server's peak connections of each run.
# Usage: scripts/bench-backends.sh [BUILD_DIR] [--workstations N] [--runs R] [--report-runs R] [--load-only]
#   --runs R      repeats the load test R times (default 1)
#   --load-only   skips the report query timings
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
workstations=20
runs=1
report_runs=3
load_only=0
while [ $# -gt 0 ]; do
  case "$1" in
  --workstations) workstations=$2; shift 2 ;;
  --runs) runs=$2; shift 2 ;;
  --report-runs) report_runs=$2; shift 2 ;;
  --load-only) load_only=1; shift ;;
  -*) echo "usage: $0 [BUILD_DIR] [--workstations N] [--runs R] [--report-runs R] [--load-only]" >&2; exit 2 ;;
  *) build=$1; shift ;;
  esac
done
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

# The server's statistics of statements, when its contrib modules are there.
if ls /usr/lib/postgresql/*/lib/pg_stat_statements.so >/dev/null 2>&1; then
  export ANTEMORTEM_PG_PRELOAD=pg_stat_statements
fi
bash "$root/scripts/pg-test-cluster.sh" start "$state" >/dev/null
socket=$(cat "$state")
export PGPASSFILE="$socket/pgpass"
admin() { psql -X -q -v ON_ERROR_STOP=1 -h "$socket" -p 5432 -U postgres "$@"; }
owner_url() { echo "postgresql://postgres@/$1?host=$socket&port=5432"; }
login_url() { echo "postgresql://zariz_app@/$1?host=$socket&port=5432"; }

admin -d postgres -c "CREATE DATABASE bench_1000"
"$bin/antemortem" demo-db --out "$(owner_url bench_1000)" --days 1 --lots-per-day 1000 >/dev/null 2>&1
if [ "$load_only" -eq 0 ]; then
  echo "report query, median of 5 runs (machine shared with other builds: figures are indicative):"
  for lots in 1000 100000; do
    if [ "$lots" -ne 1000 ]; then
      admin -d postgres -c "CREATE DATABASE bench_$lots"
      "$bin/antemortem" demo-db --out "$(owner_url bench_$lots)" --days 1 --lots-per-day "$lots" >/dev/null 2>&1
    fi
    "$bin/antemortem" demo-db --out "$work/sqlite-$lots" --days 1 --lots-per-day "$lots" >/dev/null 2>&1
    printf '%8s lots: ' "$lots"
    "$bin/bench_query_backends" --sqlite "$work/sqlite-$lots" --pg "$(login_url bench_$lots)" --runs 5 2>/dev/null
  done
  echo
  if [ "$report_runs" -gt 0 ]; then
    echo "antemortem report command, median of $report_runs runs taken in turns (wall / CPU of the command):"
    # The median of a column of numbers.
    median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
    for lots in 1000 100000; do
      stats=$([ -n "${ANTEMORTEM_PG_PRELOAD:-}" ] && admin -d "bench_$lots" -c "CREATE EXTENSION IF NOT EXISTS pg_stat_statements" \
                -c "SELECT pg_stat_statements_reset()" >/dev/null 2>&1 && echo 1 || echo 0)
      : >"$work/times-sqlite"
      : >"$work/times-pg"
      for run in $(seq 1 "$report_runs"); do
        for backend in sqlite pg; do
          db="$work/sqlite-$lots"
          [ "$backend" = pg ] && db=$(login_url "bench_$lots")
          /usr/bin/time -f '%e %U %S' -a -o "$work/times-$backend" \
            "$bin/antemortem" report --db "$db" --date 2026-12-15 --out "$work/report-$backend.pdf" >/dev/null 2>&1
        done
        cmp -s "$work/report-sqlite.pdf" "$work/report-pg.pdf" || echo "  run $run: the two PDFs differ"
      done
      s_wall=$(awk '{print $1}' "$work/times-sqlite" | median)
      p_wall=$(awk '{print $1}' "$work/times-pg" | median)
      s_cpu=$(awk '{print $2 + $3}' "$work/times-sqlite" | median)
      p_cpu=$(awk '{print $2 + $3}' "$work/times-pg" | median)
      printf '%8s lots: wall sqlite %.2f s  postgresql %.2f s  ratio %.2f;  CPU of the command: sqlite %.2f s  postgresql %.2f s\n' \
        "$lots" "$s_wall" "$p_wall" "$(awk -v a="$s_wall" -v b="$p_wall" 'BEGIN{print b / a}')" "$s_cpu" "$p_cpu"
      if [ "$stats" = 1 ]; then
        admin -d "bench_$lots" -At -F ' ' -c "SELECT calls, round((total_exec_time / calls)::numeric), rows / calls,
                 shared_blks_hit / calls, temp_blks_read / calls, temp_blks_written / calls
            FROM pg_stat_statements WHERE query LIKE '%AS \"QUANTIDADE_TOTAL\"%' ORDER BY calls DESC LIMIT 1" |
          awk '{printf "          server, report statement (pg_stat_statements): %s calls, %s ms each, %s rows, %s buffers hit, temp blocks read %s written %s\n", $1, $2, $3, $4, $5, $6}'
      fi
    done
    echo
  fi
fi

echo "load test: $workstations workstations at once, 1,000-lot report each, $runs run(s)"
load_run() {
  local run=$1
  local out="$work/load-$run"
  mkdir -p "$out"
  local peak_file="$work/peak-$run"
  echo 0 >"$peak_file"
  ( while true; do
      n=$(admin -d postgres -At -c "select count(*) from pg_stat_activity where backend_type = 'client backend'" 2>/dev/null || echo 0)
      [ "$n" -gt "$(cat "$peak_file")" ] && echo "$n" >"$peak_file"
      sleep 0.05
    done ) &
  sampler=$!
  local start end pids=() failed=0 id pid
  start=$(date +%s.%N)
  for id in $(seq 1 "$workstations"); do
    ( "$bin/pg_workstation" --db "$(login_url bench_1000)" --id "$id" --date 2026-12-15 --out "$out" \
        >"$out/ws-$id.log" 2>&1; echo $? >"$out/rc-$id" ) &
    pids+=($!)
  done
  while [ "$(ls "$out"/ready-* 2>/dev/null | wc -l)" -lt "$workstations" ]; do sleep 0.05; done
  touch "$out/go"
  for pid in "${pids[@]}"; do wait "$pid" || true; done
  end=$(date +%s.%N)
  kill "$sampler" 2>/dev/null || true
  wait "$sampler" 2>/dev/null || true
  sampler=
  # Every notice complete and the same as the first one's text.
  pdftotext "$out/notice-1.pdf" "$out/reference.txt" 2>/dev/null || true
  for id in $(seq 1 "$workstations"); do
    if ! pdftotext "$out/notice-$id.pdf" "$out/notice-$id.txt" 2>/dev/null || ! cmp -s "$out/reference.txt" "$out/notice-$id.txt"; then
      echo "workstation $id: notice missing or different"; failed=$((failed + 1))
    fi
  done
  # A failed workstation says why on its log (exit 4: lost or foreign rows).
  local rc
  for id in $(seq 1 "$workstations"); do
    rc=$(cat "$out/rc-$id" 2>/dev/null || echo "?")
    if [ "$rc" != 0 ]; then
      echo "workstation $id (exit $rc): $(grep -v -e '^workstation [0-9]*: [0-9]* rows' -e '^QStandardPaths' "$out/ws-$id.log" | tail -2 | tr '\n' ' ')"
      failed=$((failed + 1))
    fi
  done
  local pages
  pages=$(qpdf --show-npages "$out/notice-1.pdf" 2>/dev/null || echo "?")
  printf 'run %s: wall time %.2f s, peak client connections %s, notices of %s pages, failures %s\n' \
    "$run" "$(awk -v a="$start" -v b="$end" 'BEGIN{print b - a}')" "$(cat "$peak_file")" "$pages" "$failed"
  rm -rf "$out"
  [ "$failed" -eq 0 ]
}
failed_runs=0
for run in $(seq 1 "$runs"); do
  load_run "$run" || failed_runs=$((failed_runs + 1))
done
echo "failed runs: $failed_runs of $runs"
[ "$failed_runs" -eq 0 ]
