#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite, under a virtual X display when there is none.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
bash ./setup.sh

xvfb_pid=""
stop_xvfb() { [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true; }
trap stop_xvfb EXIT
if [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display itself and writes its number once it takes clients. A display's lock
  # file is not enough to go by: in a chroot or a container the servers outside are invisible in /tmp
  # but still answer on their abstract sockets. Without -noreset the server starts anew each time its
  # last client leaves, and drops a program that connects just then: "cannot open the X display".
  display_file=$(mktemp)
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  display=$(head -n 1 "$display_file")
  rm -f "$display_file"
  [ -n "$display" ] || { echo "test.sh: Xvfb did not start"; exit 1; }
  export DISPLAY=":$display"
fi
export LIBGL_ALWAYS_SOFTWARE=1

source cmake/build-folder.sh
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" "$@"
