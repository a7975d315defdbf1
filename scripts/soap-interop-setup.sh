#!/usr/bin/env bash
# Sets up the two independent peers of the SOAP interop tests: copies the
# Node package and the zeep peer (tests/services/interop) into DEST and
# installs node-soap's pinned dependencies from the lock file with npm ci;
# checks that Debian's python3 imports zeep and lxml. Fails, never skips,
# when Node, npm, zeep or lxml is missing (scripts/install-deps.sh installs
# them).
# Usage: scripts/soap-interop-setup.sh DEST
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dest="${1:?usage: soap-interop-setup.sh DEST}"
command -v node >/dev/null || { echo "node is not installed (run scripts/install-deps.sh)" >&2; exit 1; }
command -v npm >/dev/null || { echo "npm is not installed (run scripts/install-deps.sh)" >&2; exit 1; }
# Debian's interpreter, where python3-zeep and python3-lxml install, whatever
# python3 comes first in PATH.
/usr/bin/python3 -c "import zeep, lxml" 2>/dev/null \
  || { echo "zeep or lxml is missing for /usr/bin/python3 (run scripts/install-deps.sh)" >&2; exit 1; }
mkdir -p "$dest"
src="$root/tests/services/interop"
cp "$src/package.json" "$src/package-lock.json" "$src/server.js" "$src/client.js" "$src/describe.js" \
  "$src/zeep_peer.py" "$src/soap-encoding.xsd" "$dest/"
# npm ci again only when the lock file changed since the last install.
if [ ! -f "$dest/node_modules/soap/package.json" ] || ! cmp -s "$src/package-lock.json" "$dest/node_modules/.installed-lock"; then
  (cd "$dest" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$src/package-lock.json" "$dest/node_modules/.installed-lock"
fi
node -e "require('$dest/node_modules/soap')" || { echo "node-soap does not load" >&2; exit 1; }
echo "node-soap $(node -p "require('$dest/node_modules/soap/package.json').version") and zeep $(/usr/bin/python3 -c 'import zeep; print(zeep.__version__)') ready in $dest"
