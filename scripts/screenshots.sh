#!/usr/bin/env bash
# Makes every picture of the documentation from the real programs:
#   scripts/screenshots.sh [BUILD_DIR [OUT_DIR]]     (defaults: build, docs/images)
#
# Writes a demo host database, makes the notice with the command line and
# draws its first and back pages with pdftoppm, then runs the host program
# zariz-host on an X server of its own (Xvfb with the openbox window manager)
# and photographs its window and menu, the report window, the company lookup,
# the preview and the export dialog, each as it opens from the host. The
# architecture diagram is drawn from docs/architecture.dot with Graphviz.
# PNGs are optimised with optipng. A window that does not open within its
# time fails the script, naming the window.
#
# Running it again makes the same pictures: fixed demo data and date, fixed
# screen, fonts and window places, and the database in a fixed folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
out="${2:-$root/docs/images}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
bin="$build/bin"
date_iso=2026-12-15
date_typed=15122026
for program in Xvfb openbox xdotool xwininfo xprop import optipng pdftoppm dot; do
  command -v "$program" >/dev/null || { echo "screenshots: $program is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
for program in antemortem zariz-host regsvr; do
  [ -x "$bin/$program" ] || { echo "screenshots: $bin/$program is not built" >&2; exit 1; }
done

# The host shows the paths of the database and of the module: the same
# folder every run, so one run at a time.
work="${TMPDIR:-/tmp}/zariz-screenshots"
exec 9>"$work.lock"
flock 9
rm -rf "$work"
mkdir -p "$work/bin"
for file in zariz-host libantemortem_module.so libzdatalayer.so libPDFSplitMerge.so libpdfkit.so regsvr; do
  cp -l "$bin/$file" "$work/bin/" 2>/dev/null || cp "$bin/$file" "$work/bin/"
done
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export ANTEMORTEM_COMMON_DATA_DIR="$work/common-data"
export XDG_DATA_HOME="$work/user-data"
export XDG_CONFIG_HOME="$work/config"
export ANTEMORTEM_OPEN_COMMAND=true      # the finished notice is not opened
export LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$ANTEMORTEM_COMMON_DATA_DIR" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

db="$work/demo-db"
QT_QPA_PLATFORM=offscreen "$bin/antemortem" demo-db --out "$db" --date "$date_iso" --force >/dev/null
QT_QPA_PLATFORM=offscreen "$work/bin/regsvr" /s "$work/bin/libPDFSplitMerge.so"

optimise() { optipng -quiet -o2 -strip all "$@"; }

# The notice: first page and back page.
QT_QPA_PLATFORM=offscreen "$bin/antemortem" report --db "$db" --date "$date_iso" --company 1 \
  --out "$work/AnteMortem.pdf" >/dev/null
pages=$(pdfinfo "$work/AnteMortem.pdf" | awk '/^Pages:/ { print $2 }')
pdftoppm -png -r 75 -f 1 -l 1 -singlefile "$work/AnteMortem.pdf" "$out/notice-front"
pdftoppm -png -r 75 -f "$pages" -l "$pages" -singlefile "$work/AnteMortem.pdf" "$out/notice-back"
optimise "$out/notice-front.png" "$out/notice-back.png"

# The architecture diagram.
dot -Tsvg "$root/docs/architecture.dot" -o "$out/architecture.svg"

# An X server of our own, with a window manager for title bars and placement.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "screenshots: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=":$(cat "$work/display")"
export DISPLAY
export QT_QPA_PLATFORM=xcb QT_AUTO_SCREEN_SCALE_FACTOR=0 QT_SCALE_FACTOR=1
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
# Ready when it has named itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
  || { echo "screenshots: openbox did not start" >&2; cat "$work/openbox.log" >&2; exit 1; }

# waitWindow TITLE: the id of the visible window with exactly that title.
waitWindow() {
  local title=$1 id
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | tail -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  echo "screenshots: the window \"$title\" did not open" >&2
  return 1
}
# settle: lets the programs paint what they were asked to.
settle() { sleep 0.6; }
# shoot ID NAME: the window with its frame, as the user sees it.
shoot() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  settle
  import -silent -frame -window "$1" "$out/$2.png"
  optimise "$out/$2.png"
}
# shootOpen ID NAME: the screen's part under the window and its frame, with
# the focus left where it is, so that an open menu (a window of its own) is
# in the picture.
shootOpen() {
  local x y w h left right top bottom
  x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ { print $NF }')
  y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ { print $NF }')
  w=$(xwininfo -id "$1" | awk '/^ *Width/ { print $NF }')
  h=$(xwininfo -id "$1" | awk '/^ *Height/ { print $NF }')
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  settle
  import -silent -window root -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" \
    +repage "$out/$2.png"
  optimise "$out/$2.png"
}
# host ARGS...: starts the host on the demo database; its pid is in $host.
host() {
  "$work/bin/zariz-host" --db "$db" --company 1 "$@" >>"$work/host.log" 2>&1 &
  host=$!
  pids+=("$host")
}
stopHost() { kill "$host" 2>/dev/null || true; wait "$host" 2>/dev/null || true; }

# The host's window, and its menu "Relatórios".
host
main=$(waitWindow "ZARIZ - Sistema de Gestão de Frigoríficos")
xdotool windowmove --sync "$main" 40 40 >/dev/null
shoot "$main" host
xdotool key --window "$main" alt+r
settle
# The menu lies inside the window: the frame's picture holds it.
shootOpen "$main" host-menu
xdotool key Escape
stopHost

# The report window, with the demo date typed in.
host --report modal
report=$(waitWindow "Relatório Ante Mortem")
xdotool windowactivate --sync "$report" >/dev/null
settle
xdotool key --window "$report" Tab
xdotool key --window "$report" ctrl+a
xdotool type --window "$report" --delay 20 "$date_typed"
xdotool key --window "$report" shift+Tab
shoot "$report" report-window

# The company lookup over the report window (F3 in the company field), with
# a word searched that several companies hold.
xdotool key --window "$report" F3
lookup=$(waitWindow "Pesquisa ?")
settle
xdotool type --window "$lookup" --delay 20 "FRIG"
xdotool key --window "$lookup" Return
shoot "$lookup" lookup
xdotool key Escape

# The warning of a day without lots.
xdotool windowactivate --sync "$report" >/dev/null
xdotool key --window "$report" Tab ctrl+a
xdotool type --window "$report" --delay 20 "01012026"
xdotool key --window "$report" alt+v
warning=$(waitWindow "Aviso")
shoot "$warning" message-no-data
stopHost

# The preview of the notice.
host --preview "$date_iso"
preview=$(waitWindow "Visualização")
shoot "$preview" preview
stopHost

# The export dialog.
host --export "$date_iso"
export_dialog=$(waitWindow "Exportar")
shoot "$export_dialog" export
stopHost

du -sh "$out" | awk '{ print "screenshots: pictures in '"$out"' (" $1 ")" }'
