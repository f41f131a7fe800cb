#!/usr/bin/env bash
# Builds the Samba 3 installer image: a disk image of the hdiutil stand-in's format (a tar archive
# whose first member is the marker .velmo-image) holding one meta-package samba3-VERSION.mpkg with
# the components the uninstaller knows, each in the installer stand-in's package format.
# The samba3 component is Samba 3 in the MacPorts layout made of Debian's Samba: links to the real
# daemons and wrappers around the real tools that read /opt/local/etc/samba3/smb.conf.
# Usage: make-samba-image.sh OUTPUT.dmg [VERSION] [VOLUME-NAME] [PADDING-BYTES]
#   VOLUME-NAME (default Samba3) is the name the image attaches under; tests give names with blanks
#   or shell syntax. PADDING-BYTES adds a file of that many zero bytes to the volume, so that a large
#   image can be made for download measurements.
set -euo pipefail

usage="usage: make-samba-image.sh OUTPUT.dmg [VERSION] [VOLUME-NAME] [PADDING-BYTES]"
out="${1:?$usage}"
version="${2:-3.6.25}"
volume_name="${3:-Samba3}"
padding="${4:-0}"
case "$volume_name" in
  ""|.|..|*/*) echo "make-samba-image.sh: unusable volume name '$volume_name'" >&2; exit 2 ;;
esac
case "$padding" in
  ""|*[!0-9]*) echo "$usage" >&2; exit 2 ;;
esac
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

volume="$work/volume"
mpkg="$volume/samba3-$version.mpkg"
mkdir -p "$mpkg/Contents/Packages"

plist_head='<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>'

components=()

# component NAME VERSION: starts a component; its folder is put into $component_folder, its
# payload folder into $payload.
component() {
  local name="$1" pkg_version="$2"
  local folder="$mpkg/Contents/Packages/$name-$pkg_version.pkg"
  mkdir -p "$folder/Contents/Payload"
  cat > "$folder/Contents/Info.plist" <<PLIST
$plist_head
	<key>Identifier</key>
	<string>org.macports.$name</string>
	<key>Version</key>
	<string>$pkg_version</string>
	<key>Title</key>
	<string>$name</string>
</dict>
</plist>
PLIST
  components+=("$name-$pkg_version.pkg")
  component_folder="$folder"
  payload="$folder/Contents/Payload"
}

# library NAME VERSION LIBFILE: a component made of a library and its documentation.
library() {
  component "$1" "$2"
  mkdir -p "$payload/opt/local/lib" "$payload/opt/local/share/doc/$1"
  printf 'stand-in library %s %s\n' "$1" "$2" > "$payload/opt/local/lib/$3"
  printf '%s %s, installed by the Samba 3 package.\n' "$1" "$2" > "$payload/opt/local/share/doc/$1/README"
}

library libiconv 1.13.1_0 libiconv.2.dylib
library ncurses 5.7_1 libncurses.5.dylib
library expat 2.0.1_1 libexpat.1.dylib
library gettext 0.18.1.1_1 libintl.8.dylib
library zlib 1.2.5_0 libz.1.2.5.dylib
library openssl 1.0.0a_0 libssl.1.0.0.dylib
library popt 1.16_0 libpopt.0.dylib
library cyrus-sasl2 2.1.23_3 libsasl2.2.dylib
mkdir -p "$payload/opt/local/include/sasl"
printf '/* stand-in header */\n' > "$payload/opt/local/include/sasl/sasl.h"

component samba3 "${version}_0"
mkdir -p "$payload/opt/local/sbin" "$payload/opt/local/bin" "$payload/opt/local/etc/samba3" \
         "$payload/opt/local/share/doc/samba3"
# Links, so that a process list shows the daemons at their /opt/local paths.
# Samba's own state lives inside the layout (the default smb.conf of the maker's web service points here).
for dir in state lock cache run private log; do mkdir -p "$payload/opt/local/var/samba3/$dir"; done
chmod 700 "$payload/opt/local/var/samba3/private"
# Samba's account database is made at the first installation, as a server's package prepares it.
# Made instead by the first process that opens it, it is converted to the current version by writing
# a new file and renaming it over the old: a daemon that opened the old one meanwhile goes on reading
# a file no longer there, and never sees the accounts added after it started. A later installation
# keeps the database, and the accounts in it.
mkdir -p "$component_folder/Contents/Resources"
cat > "$component_folder/Contents/Resources/postinstall" <<'SCRIPT'
#!/bin/sh
# postinstall PACKAGE DESTINATION VOLUME
set -eu
private="$2/opt/local/var/samba3/private"
[ -e "$private/passdb.tdb" ] && exit 0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/state" "$work/lock" "$work/cache"
cat > "$work/smb.conf" <<CONF
[global]
	passdb backend = tdbsam
	private dir = $private
	state directory = $work/state
	lock directory = $work/lock
	cache directory = $work/cache
	pid directory = $work/lock
	ncalrpc dir = $work/lock/ncalrpc
	log file = $work/log
CONF
/usr/bin/pdbedit --configfile="$work/smb.conf" -L >/dev/null
[ -s "$private/passdb.tdb" ]
SCRIPT
chmod 755 "$component_folder/Contents/Resources/postinstall"
ln -s /usr/sbin/smbd "$payload/opt/local/sbin/smbd"
ln -s /usr/sbin/nmbd "$payload/opt/local/sbin/nmbd"
printf 'Samba %s in the MacPorts layout.\nConfiguration: /opt/local/etc/samba3/smb.conf\n' "$version" \
  > "$payload/opt/local/share/doc/samba3/README"

wrapper() {
  local name="$1" body="$2"
  cat > "$payload/opt/local/bin/$name" <<WRAPPER
#!/bin/sh
# Samba's $name, working on this layout's configuration file.
prefix="\$(cd "\$(dirname "\$0")/.." && pwd)"
conf="\$prefix/etc/samba3/smb.conf"
$body
WRAPPER
  chmod 755 "$payload/opt/local/bin/$name"
}

wrapper testparm '# The configuration file is added unless the caller names one.
names_file=no
takes_value=no
for arg in "$@"; do
  if [ "$takes_value" = yes ]; then takes_value=no; continue; fi
  case "$arg" in
    -d|--debuglevel|--parameter-name|--section-name|--option|-l|--log-basename) takes_value=yes ;;
    -*) ;;
    *) names_file=yes ;;
  esac
done
if [ "$names_file" = yes ]; then
  exec /usr/bin/testparm "$@"
fi
exec /usr/bin/testparm "$@" "$conf"'
wrapper smbpasswd '# "-L" must stay the first option.
if [ "${1:-}" = "-L" ]; then
  shift
  exec /usr/bin/smbpasswd -L -c "$conf" "$@"
fi
exec /usr/bin/smbpasswd -c "$conf" "$@"'
wrapper pdbedit 'exec /usr/bin/pdbedit --configfile="$conf" "$@"'
wrapper smbclient 'exec /usr/bin/smbclient --configfile="$conf" "$@"'

{
  echo "$plist_head"
  printf '\t<key>Title</key>\n\t<string>Samba3</string>\n\t<key>Packages</key>\n\t<array>\n'
  for c in "${components[@]}"; do printf '\t\t<string>%s</string>\n' "$c"; done
  printf '\t</array>\n</dict>\n</plist>\n'
} > "$mpkg/Contents/Info.plist"

printf 'Samba %s for this machine. Open samba3-%s.mpkg to install.\n' "$version" "$version" > "$volume/ReadMe.txt"
printf 'VolumeName=%s\n' "$volume_name" > "$volume/.velmo-image"
members=(.velmo-image ReadMe.txt "samba3-$version.mpkg")
if [ "$padding" -gt 0 ]; then
  head -c "$padding" /dev/zero > "$volume/Padding.bin"
  members+=(Padding.bin)
fi

mkdir -p "$(dirname "$out")"
tar --format=ustar --sort=name --owner=0 --group=0 --numeric-owner --mtime='2012-01-01 00:00:00Z' \
    -cf "$out.tmp" -C "$volume" "${members[@]}"
mv "$out.tmp" "$out"
