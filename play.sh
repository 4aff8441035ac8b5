#!/usr/bin/env bash
# Sets up, builds the two programs and their run files (not the tests), and starts the game there.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
bash ./setup.sh programs
cd build/run
exec ./orvik
