#!/usr/bin/env bash
# Configures and builds into build/: everything (Velmo, its tool, the stand-ins, tests and benchmarks),
# or only the CMake targets named (run.sh names velmo_demo, what the demo runs).
#   bash scripts/build.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
echo "velmo: checking the Debian packages it needs (scripts/install-deps.sh)"
bash scripts/install-deps.sh
echo "velmo: configuring build/ (cmake)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
if [ $# -gt 0 ]; then
  echo "velmo: building $* into build/"
  targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build build -j"$(nproc)" "${targets[@]}"
else
  echo "velmo: building everything into build/ (program, tool, stand-ins, tests, benchmarks)"
  cmake --build build -j"$(nproc)"
fi
