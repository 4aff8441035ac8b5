#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite, under a virtual X display when there is none.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
bash ./setup.sh

xvfb_pid=""
stop_xvfb() { [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true; }
trap stop_xvfb EXIT
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
  done
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$display"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
export LIBGL_ALWAYS_SOFTWARE=1

build_dir=build
case " ${ORVIK_CMAKE_ARGS:-} " in *" -DORVIK_SANITIZE=ON "*) build_dir=build-asan ;; esac
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" "$@"
