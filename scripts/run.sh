#!/usr/bin/env bash
# Installs what is missing, builds Velmo and runs it on the built-in demo host: a host root laid out
# in build/demo-host, with the stand-in programs and the maker's web service on loopback.
#   bash scripts/run.sh [--without-samba] [VELMO-ARGUMENTS...]
# --without-samba runs on a fresh host without Samba (build/demo-host-without-samba, laid out anew
# at every run), so that Velmo offers to install it and its installer sheet can be followed.
set -euo pipefail
cd "$(dirname "$0")/.."
without_samba=no
if [ "${1:-}" = "--without-samba" ]; then
  without_samba=yes
  shift
fi
# Only what the demo runs: the program, its tool and password prompt, and the stand-ins.
bash scripts/build.sh velmo_demo

if [ "$without_samba" = yes ]; then
  export VELMO_ROOT="$PWD/build/demo-host-without-samba"
  if [ -d "$VELMO_ROOT" ]; then
    bash standins/stop-host-root.sh "$VELMO_ROOT" >/dev/null 2>&1 || true
    rm -rf "$VELMO_ROOT"
  fi
fi
export VELMO_ROOT="${VELMO_ROOT:-$PWD/build/demo-host}"
if [ -x scripts/demo-host.sh ]; then
  # Lays out the host root and starts the web service; prints the variables to export.
  demo_options=()
  [ "$without_samba" = yes ] && demo_options=(--without-samba)
  echo "velmo: laying out the demo host $VELMO_ROOT and starting its web service"
  eval "$(bash scripts/demo-host.sh "${demo_options[@]}" "$VELMO_ROOT")"
else
  mkdir -p "$VELMO_ROOT"
fi

app=build/Velmo.app/Contents/MacOS/Velmo
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "velmo: no display: starting Velmo under a virtual X server (xvfb-run)"
  exec xvfb-run -a "$app" "$@"
fi
echo "velmo: starting Velmo"
exec "$app" "$@"
