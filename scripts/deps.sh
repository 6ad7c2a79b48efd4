#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; skips apt when all are present.
set -euo pipefail
PKGS=(cmake g++ make pkg-config qt6-base-dev qt6-translations-l10n libgl-dev
      libmariadbd-dev mariadb-server-core libzip-dev libsodium-dev xdg-utils
      poppler-utils python3-xlrd xvfb xauth imagemagick fonts-liberation
      libxlsxwriter-dev libreoffice-calc-nogui libqrencode-dev zbar-tools libssl-dev libfreexl-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
