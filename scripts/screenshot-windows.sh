#!/usr/bin/env bash
# Takes a picture of each of Velmo's windows (main window, installer sheet, user window, uninstaller
# sheet) under a virtual X server, into docs/ (or the folder given), on a demo host in use (Samba
# running with three shares, scripts/demo-host-in-use.sh) whose web service runs on loopback for the
# run. Preferences of the run's own: the donation reminder is not due.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-docs}")"
pictures="$PWD/build/scripts/window_pictures"
[ -x "$pictures" ] || { echo "build Velmo first (cmake --build build)" >&2; exit 1; }
work="$(mktemp -d -t velmo-pictures.XXXXXX)"
trap 'bash standins/stop-host-root.sh "$work/root" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
cat > "$work/Velmo.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>donated</key><true/></dict></plist>
PLIST
eval "$(bash scripts/demo-host.sh "$work/root")"
bash scripts/demo-host-in-use.sh "$work/root"
export XDG_CONFIG_HOME="$work" VELMO_AUTH=grant
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1024x768x24" "$pictures" "$out"
ls "$out"/mainwindow.png "$out"/installer.png "$out"/userwindow.png "$out"/uninstaller.png
