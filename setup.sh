#!/usr/bin/env bash
# Installs what the build needs (Debian 12 packages) and builds the given targets, or everything.
# usage: bash setup.sh [TARGET...]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

packages=(
  build-essential cmake pkg-config
  libfltk1.3-dev fluid libgl-dev libgl1-mesa-dri libx11-dev libxrandr-dev
  libsdl2-dev libsdl2-mixer-dev
  fonts-ipafont-gothic
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox xdotool x11-utils x11-apps imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_type="${ORVIK_BUILD_TYPE:-Release}"
source cmake/build-folder.sh
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="$build_type" ${ORVIK_CMAKE_ARGS:-}
[ $# -eq 0 ] || set -- --target "$@"
cmake --build "$build_dir" -j "$(nproc)" "$@"
