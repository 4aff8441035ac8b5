#!/usr/bin/env bash
# The idle loop's tick rate at each frame rate, as built and with the software renderer's thread
# count of before (one raster thread per core), three runs each; each line splits the cycle.
# Needs an X display; starts Xvfb when there is none. Usage: bash bench/tick-rate.sh [build dir]
set -euo pipefail
build="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../build}" && pwd)"
bench="$build/bench/bench_TickRateBench"

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-noreset -screen 0 1280x1024x24" bash "${BASH_SOURCE[0]}" "$build"
fi

run() {
  for i in 1 2 3; do
    "$bench" --benchmark_format=console 2>/dev/null | grep -E '^(renderer|FPS=)' || true
  done | sort -s -t: -k1,1
}

echo "== as built (renderer threads: ${LP_NUM_THREADS:-chosen by the device})"
run
echo "== renderer threads as before: LP_NUM_THREADS=$(nproc)"
LP_NUM_THREADS="$(nproc)" run
