#!/usr/bin/env bash
# Installs what is missing, builds Velmo and runs it on the built-in demo host: a host root laid out
# in build/demo-host, with the stand-in programs and the maker's web service on loopback.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

export VELMO_ROOT="${VELMO_ROOT:-$PWD/build/demo-host}"
if [ -x scripts/demo-host.sh ]; then
  # Lays out the host root and starts the web service; prints the variables to export.
  eval "$(bash scripts/demo-host.sh "$VELMO_ROOT")"
else
  mkdir -p "$VELMO_ROOT"
fi

app=build/Velmo.app/Contents/MacOS/Velmo
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running Velmo under a virtual X server (xvfb-run)."
  exec xvfb-run -a "$app" "$@"
fi
exec "$app" "$@"
