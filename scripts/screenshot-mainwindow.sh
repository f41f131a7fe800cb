#!/usr/bin/env bash
# Takes a picture of the main window in use, under a virtual X server, into docs/mainwindow.png (or
# the path given): a demo host whose Samba runs with three shares (scripts/demo-host-in-use.sh), its
# web service on loopback for the run, preferences of the run's own (the donation reminder not due).
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-docs/mainwindow.png}")"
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
mkdir -p "$work/pictures"
xvfb-run -a -s "-screen 0 1024x768x24" "$pictures" "$work/pictures" mainwindow
cp "$work/pictures/mainwindow.png" "$out"
echo "$out"
