#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo need.
# Idempotent: does nothing when every package is already there.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  libpq-dev postgresql postgresql-client
  libsqlite3-dev sqlite3
  libqpdf-dev qpdf zlib1g-dev
  xdg-utils pkexec
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  poppler-utils xvfb xauth x11-apps imagemagick time
  openbox xdotool x11-utils optipng graphviz
  python3-openpyxl
  python3-zeep python3-lxml
  fonts-liberation2 fonts-dejavu-core
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node and npm for the SOAP interop tests (node-soap). Debian's nodejs and npm,
# unless a node with npm is already on the machine.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
