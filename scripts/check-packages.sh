#!/usr/bin/env bash
# The Debian package from a build tree, checked end to end (as root):
#   scripts/check-packages.sh [BUILD_DIR]     (default: build)
# Builds it (scripts/package.sh), has lintian find no error, installs it with
# apt-get (which must pull every runtime dependency), then, as a new normal
# user with a fresh home and no environment settings, writes the demo
# database, prints the merged notice (no registration step, nothing on
# standard error), finds the man page and asks both programs for their help.
# Last it purges the package and checks that none of its files and no
# registration of its PDF component is left.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build}"
[ "$(id -u)" -eq 0 ] || { echo "check-packages.sh installs a package: run it as root" >&2; exit 2; }

fail() { echo "check-packages: $*" >&2; exit 1; }

bash "$root/scripts/package.sh" "$dir" >/dev/null
dir="$(cd "$dir" && pwd)"
deb="$(ls "$dir"/packages/antemortem_*.deb)"
echo "Package: $deb"

lintian --fail-on error --suppress-tags-from-file "$root/packaging/lintian-kept" "$deb" \
  || fail "lintian reports an error"

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "$deb" >/dev/null || fail "apt-get could not install $deb"
desktop-file-validate /usr/share/applications/zariz-host.desktop || fail "the desktop entry is not valid"

user="amcheck$$"
useradd --create-home --shell /bin/sh "$user"
home="$(getent passwd "$user" | cut -d: -f6)"
cleanup() { userdel --remove "$user" 2>/dev/null || true; }
trap cleanup EXIT
# A login of its own: HOME, USER and a standard PATH, nothing else.
as_user() {
  runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" PATH=/usr/bin:/bin \
    sh -c "cd \"\$HOME\" && $1"
}

as_user 'antemortem demo-db --out ~/db' >/dev/null || fail "demo-db failed"
as_user 'antemortem report --db ~/db --date 2026-12-15 >report.out 2>report.err' || fail "report failed: $(cat "$home/report.err")"
pdf="$(cat "$home/report.out")"
[ -s "$home/report.err" ] && fail "report wrote on standard error: $(cat "$home/report.err")"
[ "$(head -c 5 "$pdf")" = "%PDF-" ] || fail "report printed '$pdf', which is not a PDF"
[ -e "$home/.local/share/component-registry" ] && fail "report registered the PDF component for the user"
echo "Notice: $pdf ($(stat -c %s "$pdf") bytes)"
as_user 'man -w antemortem' >/dev/null || fail "man -w antemortem finds no page"
as_user 'zariz-host --help' | grep -q "usage: zariz-host" || fail "zariz-host --help"
as_user 'antemortem --help' | grep -q "usage: antemortem" || fail "antemortem --help"
as_user 'antemortem --version' | grep -q "^antemortem " || fail "antemortem --version"
set +e; as_user 'antemortem --no-such-option' >/dev/null 2>&1; code=$?; set -e
[ "$code" -eq 2 ] || fail "an unknown option exits with $code, not 2"

files="$(dpkg -L antemortem)"
apt-get purge -y -qq antemortem >/dev/null || fail "apt-get could not purge antemortem"
left=()
while IFS= read -r f; do
  [ -e "$f" ] && [ ! -d "$f" ] && left+=("$f")
done <<<"$files"
[ ${#left[@]} -eq 0 ] || fail "files left after purge: ${left[*]}"
if grep -qs "/antemortem/libPDFSplitMerge.so\|/Vadidazu/libPDFSplitMerge.so" /var/lib/component-registry/classes; then
  fail "the PDF component is still registered: $(cat /var/lib/component-registry/classes)"
fi
echo "Package installed, used, purged: nothing left"
