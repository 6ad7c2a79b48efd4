#!/usr/bin/env bash
# Takes the screenshots of the guide (doc/images/) again: the program on a fresh copy of the
# demonstration collection, under a virtual X server with a window manager, opens each window the
# guide shows through its own actions. Run after scripts/build.sh; then rebuild to refresh doc/.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || { echo "screenshots.sh: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done
display=":${SHOTS_DISPLAY:-97}"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

# A program folder of its own: the shipped files, the demonstration collection, no update check.
cp -r dist/. "$work/"
sed -i 's/^jour=.*/jour=0/' "$work/vddb.ini"
# The demonstration notice would cover the sheet: it is the guide's first page's business.
sed -i 's/^affbddemo=1/affbddemo=0/' "$work/data_demo/Verdisca.ini"

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
sleep 1
DISPLAY="$display" openbox >/dev/null 2>&1 &
sleep 1
DISPLAY="$display" QT_QPA_PLATFORM=xcb build/bin/vd_shots "$work" doc/images
