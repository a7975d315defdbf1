#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" all
# Tests and benchmarks on, also in a tree the demo configured without them.
bash "$root/scripts/build.sh" "$root/build" -DANTEMORTEM_TESTS=ON -DANTEMORTEM_BENCHMARKS=ON -DCMAKE_UNITY_BUILD=OFF
cd "$root/build"
ctest --output-on-failure -j"$(nproc)" --timeout 300
