#!/usr/bin/env bash
# Installs what building and running the programs needs, builds the programs
# and libraries (no tests, benchmarks or fuzzers), writes the demo host
# database and produces the merged ante-mortem notice for a demo date; prints
# its path and pages.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" build
# Built for a quick start: no debug information, light optimisation and one
# compilation per library (a unity build); the notice is the same.
bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG" \
  -DCMAKE_UNITY_BUILD=ON -DANTEMORTEM_TESTS=OFF -DANTEMORTEM_BENCHMARKS=OFF
bin="$root/build/bin"
export QT_QPA_PLATFORM=offscreen
# The PDF component registers in a folder of the build, not in the machine's /var/lib.
export ANTEMORTEM_COMMON_DATA_DIR="$root/build/common-data"
mkdir -p "$ANTEMORTEM_COMMON_DATA_DIR"
"$bin/antemortem" demo-db --out "$root/build/demo-db" --date 2026-12-15 --force
"$bin/regsvr" /s "$bin/libPDFSplitMerge.so"
pdf="$("$bin/antemortem" report --db "$root/build/demo-db" --date 2026-12-15)"
echo "Ante-mortem notice: $pdf"
echo "Pages: $(qpdf --show-npages "$pdf")"
