#!/usr/bin/env bash
# Builds Velmo (optimised, with debug information) and runs its benchmarks, printing the results.
# Arguments go to the benchmark program, for example:
#   bash bench/run.sh --benchmark_filter=AsyncShell
#   bash bench/run.sh --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ ! -x build/bench/velmo_bench ]; then
  echo "build/bench/velmo_bench was not built: is libbenchmark-dev installed?" >&2
  exit 1
fi
export QT_QPA_PLATFORM=offscreen
exec build/bench/velmo_bench "$@"
