#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing:
#   scripts/install-deps.sh build   what building and running the programs needs (the demo)
#   scripts/install-deps.sh [all]   that plus what the tests, benchmarks, fuzzers and
#                                   the package checks need
# Idempotent: does nothing when every package is already there.
set -euo pipefail
what="${1:-all}"
case "$what" in
  build|all) ;;
  *) echo "usage: $0 [build|all]" >&2; exit 2 ;;
esac

# Compilers, Qt (with its translation tools), the SQLite, PostgreSQL client,
# qpdf and zlib headers, Qt's SQL drivers, the opener and elevation programs,
# the fonts the layouts use, and qpdf to count the notice's pages.
build_packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  libpq-dev
  libsqlite3-dev
  libqpdf-dev qpdf zlib1g-dev
  xdg-utils pkexec
  fonts-liberation2 fonts-dejavu-core
)
# clang for the fuzzers, the PostgreSQL server of the "pg." suites, GoogleTest
# and Google Benchmark, PDF rendering, a virtual display and screenshots, the
# workbook reader, and what building and checking the Debian package needs.
test_packages=(
  clang libclang-rt-14-dev
  postgresql postgresql-client sqlite3
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  poppler-utils xvfb xauth x11-apps imagemagick time
  openbox xdotool x11-utils optipng graphviz
  python3-openpyxl
  python3-zeep python3-lxml
  file lintian desktop-file-utils man-db
)

packages=("${build_packages[@]}")
[ "$what" = all ] && packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node and npm for the SOAP interop tests (node-soap). Debian's nodejs and npm,
# unless a node with npm is already on the machine.
if [ "$what" = all ] && { ! command -v node >/dev/null || ! command -v npm >/dev/null; }; then
  missing+=(nodejs npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
