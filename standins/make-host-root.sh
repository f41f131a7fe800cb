#!/usr/bin/env bash
# Lays out a host root: the folder that stands for the Mac system's "/" (see docs/standins.md).
#   make-host-root.sh [--standins DIR] [--user NAME]... [--macports LIST] ROOT
# ROOT receives /bin, /usr/bin, /usr/sbin with links to the ordinary Unix tools and copies of the
# stand-ins, /private/tmp, /Volumes, /Library/LaunchDaemons, /System/Library/LaunchDaemons with the
# system's own SMB jobs (loaded, not running), /Users/Shared and a home for each --user NAME.
# --macports LIST puts MacPorts' port there with LIST as its list of installed ports.
# Samba is not there: the installer brings it. Running it again on a laid-out root is harmless.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
standins="${VELMO_STANDINS_DIR:-}"
users=()
macports_list=""
root=""
while [ $# -gt 0 ]; do
  case "$1" in
    --standins) standins="$2"; shift 2 ;;
    --user) users+=("$2"); shift 2 ;;
    --macports) macports_list="$2"; shift 2 ;;
    -*) echo "make-host-root.sh: unknown option $1" >&2; exit 2 ;;
    *) [ -z "$root" ] || { echo "make-host-root.sh: one ROOT only" >&2; exit 2; }; root="$1"; shift ;;
  esac
done
[ -n "$root" ] || { echo "usage: make-host-root.sh [--standins DIR] [--user NAME]... [--macports LIST] ROOT" >&2; exit 2; }
if [ -z "$standins" ]; then
  if [ -x "$here/launchctl" ]; then standins="$here"; else standins="$here/../build/standins"; fi
fi
for program in launchctl hdiutil installer pkgutil dscacheutil; do
  [ -x "$standins/$program" ] || { echo "make-host-root.sh: $standins/$program is missing; build first" >&2; exit 1; }
done

mkdir -p "$root"
root="$(cd "$root" && pwd)"

mkdir -p "$root"/{bin,sbin,usr/bin,usr/sbin,private/tmp,private/var/db,private/var/log,private/var/run,private/etc} \
         "$root"/{Volumes,Applications,Library/LaunchDaemons,System/Library/LaunchDaemons,Users/Shared}
chmod 1777 "$root/private/tmp" "$root/Users/Shared"
for alias in tmp var etc; do
  [ -e "$root/$alias" ] || ln -s "private/$alias" "$root/$alias"
done

# link FOLDER TOOL...: links each tool of this machine into the root's FOLDER.
link() {
  local folder="$1"; shift
  local tool real
  for tool in "$@"; do
    real="$(type -P "$tool" 2>/dev/null || true)"
    case "$real" in
      /*) ln -sfn "$real" "$root/$folder/$tool" ;;
      *) echo "make-host-root.sh: no $tool on this machine; /$folder/$tool left out" >&2 ;;
    esac
  done
}
link bin bash cat chmod cp date echo hostname kill ln ls mkdir mv ps pwd rm rmdir sh sleep test
link usr/bin awk basename curl cut dirname env false find finger grep head id mktemp printf sed sort \
             stat tail tar tee touch tr true uniq wc which whoami xargs
link usr/sbin chown

install -m 0755 "$standins/launchctl" "$root/bin/launchctl"
install -m 0755 "$standins/hdiutil" "$root/usr/bin/hdiutil"
install -m 0755 "$standins/dscacheutil" "$root/usr/bin/dscacheutil"
install -m 0755 "$standins/installer" "$root/usr/sbin/installer"
install -m 0755 "$standins/pkgutil" "$root/usr/sbin/pkgutil"

if [ -n "$macports_list" ]; then
  mkdir -p "$root/opt/local/bin" "$root/opt/local/var/macports"
  install -m 0755 "$here/port.sh" "$root/opt/local/bin/port"
  cp "$macports_list" "$root/opt/local/var/macports/installed-ports.txt"
fi

for user in "${users[@]}"; do
  mkdir -p "$root/Users/$user"
  if id "$user" >/dev/null 2>&1; then chown "$user" "$root/Users/$user" 2>/dev/null || true; fi
done

# chown root:wheel needs the group; several roots may be laid out at once.
if ! getent group wheel >/dev/null; then
  groupadd --system wheel 2>/dev/null || getent group wheel >/dev/null
fi

# The system's own SMB jobs: loaded, as on the original system, running nothing but a sleep.
for label in com.apple.smbd com.apple.netbiosd com.apple.smbd.preferences; do
  job="$root/System/Library/LaunchDaemons/$label.plist"
  cat > "$job" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>Label</key>
	<string>$label</string>
	<key>ProgramArguments</key>
	<array>
		<string>/bin/sleep</string>
		<string>86400</string>
	</array>
</dict>
</plist>
PLIST
  VELMO_ROOT="$root" "$root/bin/launchctl" load "/System/Library/LaunchDaemons/$label.plist" 2>/dev/null || true
done
