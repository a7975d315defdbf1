#!/usr/bin/env bash
# Proves that a real spreadsheet program reads the workbooks the module
# writes: exports the ante-mortem rows of a demo database with
# `antemortem export`, has LibreOffice Calc convert the workbook to CSV
# headless, and compares every cell with `antemortem rows` (dates must show
# as dd/mm/yyyy, numbers as numbers, texts unchanged).
# Installs LibreOffice Calc when it is missing (large; not part of CI).
# Usage: scripts/check-calc.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
bin="$build/bin"
if ! command -v soffice >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends libreoffice-calc-nogui
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
"$bin/antemortem" demo-db --out "$work/db" --days 1 --lots-per-day 200 >/dev/null
"$bin/antemortem" rows --db "$work/db" --date 2026-12-15 > "$work/rows.tsv"
"$bin/antemortem" export --db "$work/db" --date 2026-12-15 --xlsx "$work/antemortem.xlsx" >/dev/null
soffice --version
# A profile of its own, so that a running office or a first-start dialog
# cannot interfere; 76 = UTF-8 output.
soffice -env:UserInstallation="file://$work/profile" --headless \
  --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir "$work" "$work/antemortem.xlsx" >/dev/null
/usr/bin/python3 - "$work/rows.tsv" "$work/antemortem.csv" <<'PY'
import csv, sys
tsv = [line.rstrip("\n").split("\t") for line in open(sys.argv[1], encoding="utf-8")]
with open(sys.argv[2], encoding="utf-8", newline="") as f:
    calc = list(csv.reader(f))
assert len(calc) == len(tsv), f"{len(calc)} rows in Calc, {len(tsv)} expected"
checked = 0
for r, (want, got) in enumerate(zip(tsv, calc)):
    got = got + [""] * (len(want) - len(got))
    for c, (w, g) in enumerate(zip(want, got)):
        if w == g:
            checked += 1
            continue
        try:  # numbers may be shown with another number of decimals
            if abs(float(w) - float(g.replace(",", "."))) < 1e-6:
                checked += 1
                continue
        except ValueError:
            pass
        sys.exit(f"row {r + 1}, column {tsv[0][c]}: Calc shows {g!r}, expected {w!r}")
print(f"LibreOffice Calc read {len(calc)} rows x {len(tsv[0])} columns; {checked} cells match the rows command")
PY
