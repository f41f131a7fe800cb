#!/usr/bin/env bash
# Lays out the demo host root and starts the maker's web service for it on loopback (replacing the
# one an earlier run started); the service ends with the process that runs this script (run.sh,
# which becomes Velmo). Prints the variables to export, for eval:
#   eval "$(bash scripts/demo-host.sh [--without-samba] ROOT)"
# --without-samba leaves Samba out, for Velmo's own installer to bring it.
# Stop what the demo left running with: bash standins/stop-host-root.sh ROOT
set -euo pipefail
cd "$(dirname "$0")/.."
with_samba=yes
if [ "${1:-}" = "--without-samba" ]; then
  with_samba=no
  shift
fi
root="${1:?usage: demo-host.sh [--without-samba] ROOT}"
standins="${VELMO_STANDINS_DIR:-$PWD/build/standins}"

# Every local account with a home under /home gets its /Users home in the host root.
user_args=()
while IFS=: read -r name _ _ _ _ home _; do
  case "$home" in /home/*) user_args+=(--user "$name") ;; esac
done < <(getent passwd)
bash standins/make-host-root.sh --standins "$standins" "${user_args[@]}" "$root" >&2
root="$(cd "$root" && pwd)"

# Samba from the installer image, installed once with the stand-ins, so that the window has a Samba
# to read and edit at once (--without-samba leaves that to the program's own installer sheet).
if [ "$with_samba" = yes ] && [ ! -x "$root/opt/local/bin/testparm" ]; then
  volume="$(VELMO_ROOT="$root" "$root/usr/bin/hdiutil" attach -plist "$standins/samba3-3.6.25.dmg" |
            sed -n 's|.*<string>\(.*/Volumes/[^<]*\)</string>.*|\1|p' | head -n1)"
  [ -n "$volume" ] || { echo "demo-host.sh: the installer image did not attach" >&2; exit 1; }
  VELMO_ROOT="$root" "$root/usr/sbin/installer" -lang en -verboseR -target / \
    -pkg "$(ls -d "$volume"/*.mpkg | head -n1)" >&2
  VELMO_ROOT="$root" "$root/usr/bin/hdiutil" eject "$volume" >/dev/null
fi

run="$root/private/var/run"
ports="$run/velmo-demo-ports"
pidfile="$run/velmo-webservice.pid"
output="$root/private/var/log/velmo-webservice.out"
source standins/process-checks.sh
if [ -f "$pidfile" ]; then
  pid="$(cat "$pidfile")"
  if runs_program "$pid" velmo-webservice; then end_process "$pid" || true; fi
  rm -f "$pidfile"
fi

# The Samba ports stay the same from run to run, so a saved smb.conf keeps working.
port_args=()
if [ -f "$ports" ]; then
  read -r smb_port nmb_port < "$ports"
  port_args=(--smb-port "$smb_port" --nmb-port "$nmb_port")
fi
: > "$output"
setsid "$standins/velmo-webservice" --root "$root" --image "$standins/samba3-3.6.25.dmg" \
  --pid-file "$pidfile" --exit-with "$PPID" "${port_args[@]}" > "$output" 2>&1 < /dev/null &

for _ in $(seq 100); do
  grep -q '^VELMO_NMB_PORT=' "$output" && break
  sleep 0.05
done
url="$(sed -n 's/^VELMO_SERVICE_URL=//p' "$output")"
[ -n "$url" ] || { echo "demo-host.sh: the web service did not start; see $output" >&2; exit 1; }
if [ ! -f "$ports" ]; then
  echo "$(sed -n 's/^VELMO_SMB_PORT=//p' "$output") $(sed -n 's/^VELMO_NMB_PORT=//p' "$output")" > "$ports"
fi
printf "export VELMO_ROOT='%s'\n" "$root"
printf "export VELMO_SERVICE_URL='%s'\n" "$url"
