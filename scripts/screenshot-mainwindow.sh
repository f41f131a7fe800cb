#!/usr/bin/env bash
# Takes a picture of the main window as it opens, under a virtual X server, into docs/mainwindow.png
# (or the path given). The run uses preferences of its own (the donation reminder not due) and a web
# service address that refuses connections, so nothing outside the machine is asked.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-docs/mainwindow.png}")"
app="$PWD/build/Velmo.app/Contents/MacOS/Velmo"
[ -x "$app" ] || { echo "build Velmo first (cmake --build build)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat > "$work/Velmo.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>donated</key>
	<true/>
</dict>
</plist>
PLIST
cat > "$work/take.sh" <<SCRIPT
#!/usr/bin/env bash
export XDG_CONFIG_HOME="$work" VELMO_SERVICE_URL="http://127.0.0.1:1"
"$app" & pid=\$!
sleep 4
import -window root "$work/screen.png"
kill \$pid
SCRIPT
chmod +x "$work/take.sh"
xvfb-run -a -s "-screen 0 800x600x24" "$work/take.sh"
# The window lies at the screen's corner on the black root: trim the black away.
convert "$work/screen.png" -trim +repage "$out"
echo "$out"
