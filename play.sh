#!/usr/bin/env bash
# Sets up, builds and starts the game in its run directory.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
bash ./setup.sh
cd build/run
exec ./orvik
