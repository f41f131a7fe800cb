#!/usr/bin/env bash
# Ends everything a host root has running: every launchd job of the job runner and the maker's web
# service started for it. Leaves the files in place.
#   stop-host-root.sh ROOT
set -uo pipefail
root="${1:?usage: stop-host-root.sh ROOT}"
[ -d "$root" ] || exit 0
root="$(cd "$root" && pwd)"
source "$(dirname "${BASH_SOURCE[0]}")/process-checks.sh"

for record in "$root"/private/var/db/velmo-launchd/running/*; do
  [ -e "$record" ] || continue
  VELMO_ROOT="$root" "$root/bin/launchctl" stop "$(basename "$record")" >/dev/null 2>&1
done

pidfile="$root/private/var/run/velmo-webservice.pid"
if [ -f "$pidfile" ]; then
  pid="$(cat "$pidfile")"
  if runs_program "$pid" velmo-webservice; then
    end_process "$pid"
    for _ in $(seq 50); do
      grep -q '^State:.*[ZX]' "/proc/$pid/status" 2>/dev/null && break
      [ -e "/proc/$pid" ] || break
      sleep 0.1
    done
  fi
  rm -f "$pidfile"
fi
exit 0
