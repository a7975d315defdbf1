#!/usr/bin/env bash
# Installs what is missing, builds, and writes the demo host database.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build"
export QT_QPA_PLATFORM=offscreen
"$root/build/bin/antemortem" demo-db --out "$root/build/demo-db" --date 2026-12-15 --force
