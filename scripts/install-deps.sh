#!/usr/bin/env bash
# Installs the Debian packages Velmo builds, runs and tests with. Does nothing when all are present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev qt6-image-formats-plugins
  libpugixml-dev libcurl4-openssl-dev libboost-context-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  samba smbclient sudo curl procps finger time
  xvfb xauth imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
