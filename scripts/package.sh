#!/usr/bin/env bash
# Builds the Debian package into build/ and checks it with lintian (installs what that needs).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
missing=()
for p in dpkg-dev lintian; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
scripts/build.sh
(cd build && cpack -G DEB >/dev/null)
deb=$(ls -t build/verdisca_*.deb | head -n 1)
echo "$deb"
# Errors fail the script; warnings are shown.
lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" || { echo "lintian: erreurs" >&2; exit 1; }
