#!/usr/bin/env bash
# Installs the package built by scripts/package.sh, starts Verdisca from its menu entry's command
# under Xvfb as a new user would, checks that the main window shows and that the user's data went
# into the user's folder, then removes the package and checks that the user's data stays.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(ls -t build/verdisca_*.deb | head -n 1)
for p in xvfb xdotool; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$p"
done
apt-get install -y -qq "./$deb" >/dev/null
before=$(find /usr/lib/verdisca -printf '%p %s %T@\n' | sort)
home=$(mktemp -d)
cmd=$(sed -n 's/^Exec=//p' /usr/share/applications/fr.verdisca.Verdisca.desktop)
Xvfb :97 -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
HOME=$home XDG_DATA_HOME=$home/.local/share DISPLAY=:97 $cmd &
app=$!
shown=""
for _ in $(seq 1 90); do
  if DISPLAY=:97 xdotool search --name '^Verdisca' >/dev/null 2>&1; then shown=yes; break; fi
  sleep 1
done
kill -TERM $app; wait $app || true
[ -n "$shown" ] || { echo "la fenêtre principale n'est pas apparue" >&2; exit 1; }
[ -d "$home/.local/share/Verdisca/data_demo/plantes" ] || { echo "pas de données dans le dossier de l'utilisateur" >&2; exit 1; }
[ "$(find /usr/lib/verdisca -printf '%p %s %T@\n' | sort)" = "$before" ] || { echo "le dossier installé a été modifié" >&2; exit 1; }
dpkg -r verdisca >/dev/null
[ ! -e /usr/lib/verdisca/verdisca ] && [ -d "$home/.local/share/Verdisca/data_demo/plantes" ] ||
  { echo "désinstallation incomplète ou données perdues" >&2; exit 1; }
echo "paquet: installé, démarré depuis le menu, désinstallé; données de l'utilisateur gardées"
rm -rf "$home"
