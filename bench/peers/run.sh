#!/usr/bin/env bash
# The report against the tools a team would pick instead, side by side in one
# run, on demo databases of 10, 1,000 and 100,000 lots (or the sizes given):
# - ours:      `antemortem report`, process start to the merged PDF;
# - ReportLab: a platypus table of the same rows (reportlab_notice.py);
# - Chromium:  headless --print-to-pdf of an HTML table of the same rows
#              (html_notice.py).
# The peers get their rows for free: `antemortem rows` and the HTML are made
# before any clock starts. Prints one table: wall seconds (best of three
# runs, one run from 100,000 lots on), CPU seconds and peak memory of each
# (measure.py), and how many times longer each peer takes than ours.
# Run by hand (not by CI): installs python3-reportlab and chromium with apt
# when they are missing, and takes long at 100,000 lots: a peer that runs
# past PEERS_TIMEOUT seconds (default 1800) is stopped and shown as ">1800".
# Usage: bench/peers/run.sh [BUILD_DIR] [LOTS...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
# Absolute: Chromium is handed file:// addresses and output paths made from it.
build="$(cd "${1:-$root/build}" && pwd)"
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10 1000 100000)
bin="$build/bin"
work="$build/bench-peers"
mkdir -p "$work"

missing=()
for p in python3-reportlab chromium time; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}" >&2
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
python=/usr/bin/python3 # Debian's, where python3-reportlab lives
measure=("$python" "$here/measure.py")

export QT_QPA_PLATFORM=offscreen
export ANTEMORTEM_COMMON_DATA_DIR="$work/common-data"
mkdir -p "$ANTEMORTEM_COMMON_DATA_DIR"
"$bin/regsvr" /s "$bin/libPDFSplitMerge.so"

timeout="${PEERS_TIMEOUT:-1800}" # seconds a peer may take for one document
# Best wall time of the runs of one command: prints "WALL CPU PEAK_MB"
# (">TIMEOUT - -" when it ran out of time, "- - -" when it failed).
best_of() {
  local runs="$1"; shift
  local best="" out status
  for ((run = 0; run < runs; run++)); do
    status=0
    out=$("${measure[@]}" --timeout "$timeout" "$@") || status=$?
    if [ "$status" -eq 2 ]; then echo ">$timeout - -"; return; fi
    if [ "$status" -ne 0 ]; then echo "- - -"; return; fi
    if [ -z "$best" ] || awk -v a="${out%% *}" -v b="${best%% *}" 'BEGIN{exit !(a<b)}'; then best="$out"; fi
  done
  echo "$best"
}

# A program that exits without having written its PDF failed (Chromium does
# so when its renderer dies): its figures are shown as "-", not as a time.
made_pdf() {
  local pdf="$1" figures="$2"
  if [ -s "$pdf" ] || [[ "$figures" == ">"* ]]; then echo "$figures"; else echo "- - -"; fi
}

chromium_pdf() {
  local html="$1" pdf="$2" profile
  profile=$(mktemp -d "$work/chromium-profile-XXXXXX")
  best_of "$3" --tree chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync --user-data-dir="$profile" \
    --no-pdf-header-footer --print-to-pdf="$pdf" "file://$html"
  # Chromium's helper processes outlive its main one for a moment: the next
  # program timed would share the CPUs with them.
  for ((wait = 0; wait < 100; wait++)); do
    pgrep -f -- "--user-data-dir=$profile" >/dev/null || break
    sleep 0.1
  done
  rm -rf "$profile"
}

results=()
for lots in "${sizes[@]}"; do
  db="$work/db-$lots"
  [ -f "$db/ZARIZ_PEC.db" ] || "$bin/antemortem" demo-db --out "$db" --days 1 --lots-per-day "$lots" --force >/dev/null 2>&1
  "$bin/antemortem" rows --db "$db" --date 2026-12-15 >"$work/rows-$lots.tsv"
  "$python" "$here/html_notice.py" "$work/rows-$lots.tsv" "$work/notice-$lots.html"
  runs=3
  [ "$lots" -lt 100000 ] || runs=1
  # One run first so that every program starts from a warm disk cache.
  "${measure[@]}" "$bin/antemortem" report --db "$db" --date 2026-12-15 \
    --front "$work/front-$lots.pdf" --back "$work/back-$lots.pdf" --out "$work/ours-$lots.pdf" >/dev/null
  rm -f "$work/ours-$lots.pdf" "$work/reportlab-$lots.pdf" "$work/chromium-$lots.pdf"
  ours=$(best_of "$runs" "$bin/antemortem" report --db "$db" --date 2026-12-15 \
    --front "$work/front-$lots.pdf" --back "$work/back-$lots.pdf" --out "$work/ours-$lots.pdf")
  ours=$(made_pdf "$work/ours-$lots.pdf" "$ours")
  reportlab=$(best_of "$runs" "$python" "$here/reportlab_notice.py" "$work/rows-$lots.tsv" "$work/reportlab-$lots.pdf")
  reportlab=$(made_pdf "$work/reportlab-$lots.pdf" "$reportlab")
  chrome=$(chromium_pdf "$work/notice-$lots.html" "$work/chromium-$lots.pdf" "$runs")
  chrome=$(made_pdf "$work/chromium-$lots.pdf" "$chrome")
  results+=("$lots $ours $reportlab $chrome")
  echo "done: $lots lots" >&2
done

echo "wall and CPU in seconds (wall: best of 3, 1 run from 100,000 lots), peak in MB; ratio = peer wall / our wall"
printf '%8s | %7s %7s %7s | %7s %7s %7s | %7s %7s %7s | %9s %9s\n' \
  lots ours_s cpu_s MB reportlab cpu_s MB chromium cpu_s MB xReportLab xChromium
for line in "${results[@]}"; do
  read -r lots ow oc om rw rc rm cw cc cm <<<"$line"
  ratio() { awk -v p="$1" -v o="$2" 'BEGIN{ more = sub(/^>/, "", p); if (p == "-" || o == "-" || o == 0) print "-"; else printf "%s%.1f", more ? ">" : "", p / o }'; }
  printf '%8s | %7s %7s %7s | %7s %7s %7s | %7s %7s %7s | %9s %9s\n' \
    "$lots" "$ow" "$oc" "$om" "$rw" "$rc" "$rm" "$cw" "$cc" "$cm" "$(ratio "$rw" "$ow")" "$(ratio "$cw" "$ow")"
done
