#!/usr/bin/env bash
# The idle loop's tick rate at each frame rate, in a window and in full screen without vertical
# sync, as built and without the software renderer's raster threads; three runs of each, taken in
# turn, so that a machine's load falls on all alike. Each line splits the cycle. Ends with each mode
# as built against no threads (the ratio of the two tick rates), and full screen against the window.
# Needs an X display; starts Xvfb (1280×1024) when there is none.
# Usage: bash bench/tick-rate.sh [build dir]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/support/build.sh"
require_built bench_TickRateBench run/pixel run/snd
bench="$build/bench/bench_TickRateBench"

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-noreset -screen 0 1280x1024x24" bash "${BASH_SOURCE[0]}" "$build"
fi

errors="$(mktemp)"
results="$(mktemp)"
trap 'rm -f "$errors" "$results"' EXIT

# One run, its lines tagged with the set they belong to: as built or without threads. A run that
# fails, or measures nothing, ends the script with what it said.
run() {
  local set=$1
  shift
  local output status=0
  output="$("$bench" --benchmark_format=console "$@" 2>"$errors")" || status=$?
  local why=""
  if [ "$status" -ne 0 ]; then
    why="ended with status $status"
  elif grep -q 'ERROR OCCURRED' <<<"$output"; then
    why="reported an error"
  elif ! grep -q '^FPS=' <<<"$output"; then
    why="measured nothing"
  fi
  if [ -n "$why" ]; then
    {
      grep -v '^FPS=\|^renderer' <<<"$output" || true
      cat "$errors"
    } >&2
    fail "bench_TickRateBench${*:+ $*}${LP_NUM_THREADS:+ with LP_NUM_THREADS=$LP_NUM_THREADS} $why"
  fi
  grep -E '^(renderer|FPS=)' <<<"$output" | sed "s/^/$set /"
}

no_old_round_trips='BM_RendererFloor|BM_IdleLoopTicks/fps:./old:0'
for i in 1 2 3; do
  run built
  run built --fullscreen --benchmark_filter="$no_old_round_trips"
  LP_NUM_THREADS=0 run unthreaded --benchmark_filter="$no_old_round_trips"
  LP_NUM_THREADS=0 run unthreaded --fullscreen --benchmark_filter="$no_old_round_trips"
done >"$results"

threads="${LP_NUM_THREADS:-one per core, the driver default}"
echo "== as built (renderer threads: $threads)"
sed -n 's/^built //p' "$results" | sort -s -t: -k1,1
echo "== without renderer threads (LP_NUM_THREADS=0)"
sed -n 's/^unthreaded //p' "$results" | sort -s -t: -k1,1
awk '$2 ~ /^FPS=/ && $0 !~ /old round trips/ {
       mode = ($5 == "full") ? "full screen" : "window"
       rate = ($5 == "full") ? $7 : $6
       key = $1 " " $2 " " mode
       runs[key] = runs[key] " " rate
     }
     function median(list,   n, v, i, j, t) {
       n = split(list, v, " ")
       for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
       return v[int((n + 1) / 2)]
     }
     END {
       print "== as built against no renderer threads, median of three runs"
       for (m = 0; m < 2; m++) {
         mode = m ? "full screen" : "window"
         for (f = 0; f < 3; f++) {
           b = median(runs["built FPS=" f " " mode]); u = median(runs["unthreaded FPS=" f " " mode])
           if (b > 0 && u > 0) printf "FPS=%d %s: as built %.1f, without threads %.1f ticks/s: as built / without = %.2f\n", f, mode, b, u, b / u
         }
       }
       print "== full screen against the window, as built, median of three runs"
       for (f = 0; f < 3; f++) {
         w = median(runs["built FPS=" f " window"]); s = median(runs["built FPS=" f " full screen"])
         if (w > 0) printf "FPS=%d: window %.1f, full screen %.1f ticks/s: %.2f of the window\n", f, w, s, s / w
       }
     }' "$results"
