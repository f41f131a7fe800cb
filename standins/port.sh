#!/bin/sh
# MacPorts stand-in: "port installed" prints the ports listed in the host root's
# /opt/local/var/macports/installed-ports.txt (one "NAME @VERSION_REVISION[+variants] [(active)]" a line).
root="${VELMO_ROOT:-$(cd "$(dirname "$0")/../../.." && pwd -P)}"
list="$root/opt/local/var/macports/installed-ports.txt"
case "$1" in
  installed)
    if [ ! -s "$list" ]; then
      echo "No ports are installed."
      exit 0
    fi
    echo "The following ports are currently installed:"
    while IFS= read -r line || [ -n "$line" ]; do
      [ -n "$line" ] && printf '  %s\n' "$line"
    done < "$list"
    ;;
  *)
    echo "Error: port stand-in knows only the action 'installed'" >&2
    exit 1
    ;;
esac
