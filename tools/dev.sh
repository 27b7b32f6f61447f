#!/usr/bin/env bash
# Set-up, build and run on a fresh Debian machine (as root, or with sudo).
#   bash tools/dev.sh play   install what is missing, build, start the game
#   bash tools/dev.sh test   install what is missing, build with ASan+UBSan, run every test
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

packages=(
  cmake ninja-build g++ pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libbox2d-dev libopenal-dev libvorbis-dev libpng-dev nlohmann-json3-dev libpugixml-dev
  libgl1-mesa-dri libegl-mesa0 libgles-dev libegl-dev xvfb xauth libx11-dev
  libfreetype-dev fonts-dejavu-core librsvg2-bin
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

jobs=$(nproc)

case "${1:-}" in
  play)
    install_missing
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=OFF
    cmake --build build -j "$jobs" --target tovakiplenthorn
    cd build && exec ./tovakiplenthorn
    ;;
  test)
    install_missing
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON
    cmake --build build-asan -j "$jobs"
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    cd build-asan && ctest -j "$jobs" --output-on-failure --timeout 600
    ;;
  *)
    echo "usage: bash tools/dev.sh play|test" >&2
    exit 2
    ;;
esac
