#!/usr/bin/env bash
# Start-up and memory: the first drawn frame after start (three runs, min and median), then the
# real program in attract mode for a minute, with its peak and resident memory read from /proc.
# Needs an X display; starts Xvfb when there is none. Usage: bash bench/startup-memory.sh [build dir] [seconds]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/support/build.sh"
require_built bench_StartupBench run/orvik run/pixel run/snd
seconds="${2:-60}"

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-noreset -screen 0 1280x1024x24" bash "${BASH_SOURCE[0]}" "$build" "$seconds"
fi

frames=()
for i in 1 2 3; do
  status=0
  line="$("$build/bench/bench_StartupBench")" || status=$?
  [ "$status" -eq 0 ] || fail "bench_StartupBench failed with status $status${line:+: $line}"
  echo "run $i: $line"
  frames+=("$(sed -n 's/^first drawn frame \([0-9.]*\) s.*/\1/p' <<<"$line")")
done
sorted=($(printf '%s\n' "${frames[@]}" | sort -n))
echo "first drawn frame: min ${sorted[0]} s, median ${sorted[1]} s"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
ln -s "$build/run/pixel" "$scratch/pixel"
ln -s "$build/run/snd" "$scratch/snd"
printf '[Boot]\nRomcheck=0\n' >"$scratch/orvik.ini"
(cd "$scratch" && SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" exec "$build/run/orvik") &
pid=$!
sleep "$seconds"
# An ended program (also one not yet waited for) has no memory lines left to read.
peak="$(awk '/^VmHWM/ {print $2, $3}' "/proc/$pid/status" 2>/dev/null || true)"
if [ -z "$peak" ]; then
  status=0
  wait "$pid" || status=$?
  fail "orvik ended with status $status before $seconds s of attract mode were up"
fi
resident="$(awk '/^VmRSS/ {print $2, $3}' "/proc/$pid/status")"
cpu="$(ps -o %cpu= -p "$pid" | tr -d ' ')"
# The program may ignore SIGTERM: the measurement is taken, so it is simply ended.
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
echo "after $seconds s of attract mode: peak memory (VmHWM) $peak, resident (VmRSS) $resident, CPU $cpu % of a core"
