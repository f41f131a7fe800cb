#!/usr/bin/env bash
# Puts a demo host (laid out by demo-host.sh with Samba, its web service running) in the state a user
# leaves it in, for the pictures of the windows: the default configuration saved with a host name and
# two shares of its own beside [Shared], the launchd jobs from the web service in place (root:wheel),
# the system's own SMB jobs off, and Samba started.
#   bash scripts/demo-host-in-use.sh ROOT        (VELMO_SERVICE_URL as demo-host.sh prints it)
# End what it started with: bash standins/stop-host-root.sh ROOT
set -euo pipefail
root="$(cd "${1:?usage: demo-host-in-use.sh ROOT}" && pwd)"
url="${VELMO_SERVICE_URL:?run demo-host.sh first and eval what it prints}"
export VELMO_ROOT="$root"
[ -x "$root/opt/local/bin/testparm" ] || { echo "demo-host-in-use.sh: no Samba in $root" >&2; exit 1; }

conf="$root/opt/local/etc/samba3/smb.conf"
mkdir -p "$root/Users/Shared/Projects" "$root/Users/Shared/Music"
{
  curl -sf "$(curl -sf "$url/Velmo/api.php?get=defaultConfig&lang=eng")" | sed 's/\*\*\*HOSTNAME\*\*\*/DEMOHOST/g'
  printf '\n[Projects]\n\tcomment = Work in progress\n\tpath = %s\n\tread only = no\n' "$root/Users/Shared/Projects"
  printf '\n[Music]\n\tcomment = The family records\n\tpath = %s\n\tguest ok = yes\n' "$root/Users/Shared/Music"
} > "$conf.new"
"$root/opt/local/bin/testparm" -s "$conf.new" >/dev/null 2>&1 || { echo "demo-host-in-use.sh: testparm refused the configuration" >&2; exit 1; }
mv "$conf.new" "$conf"

for label in com.apple.smbd com.apple.netbiosd com.apple.smbd.preferences; do
  "$root/bin/launchctl" unload -w "/System/Library/LaunchDaemons/$label.plist" >/dev/null 2>&1 || true
done
for label in org.samba.smbd org.samba.nmbd; do
  job="$root/Library/LaunchDaemons/$label.plist"
  curl -sfo "$job" "$url/Velmo/$label.plist"
  chown root:wheel "$job"
  chmod 644 "$job"
  "$root/bin/launchctl" load -w "/Library/LaunchDaemons/$label.plist" >/dev/null 2>&1 || true
  "$root/bin/launchctl" start "$label"
done
