#!/usr/bin/env bash
# Builds the Debian package of the programs from a build tree:
#   scripts/package.sh [BUILD_DIR]      (default: build)
# A folder that is not a build tree yet is configured without tests and
# benchmarks first. The .deb goes to BUILD_DIR/packages/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build}"
if [ ! -f "$dir/CMakeCache.txt" ]; then
  bash "$root/scripts/build.sh" "$dir" -DANTEMORTEM_TESTS=OFF -DANTEMORTEM_BENCHMARKS=OFF
fi
dir="$(cd "$dir" && pwd)"
cmake --build "$dir" -j"$(nproc)" --target programs
rm -rf "$dir/packages"
(cd "$dir" && cpack -G DEB --config CPackConfig.cmake >/dev/null)
ls "$dir"/packages/*.deb
