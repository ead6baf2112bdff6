#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the game need (only what is missing).
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config git ca-certificates
  clang-14 libclang-rt-14-dev lld-14
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libicu-dev nlohmann-json3-dev libpugixml-dev libcurl4-openssl-dev
  libboost1.81-dev libsqlite3-dev libpq-dev libsodium-dev libssl-dev postgresql-15
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-dejavu-core fonts-wqy-microhei libgl1-mesa-dri libegl-mesa0
  python3 python3-websockets xdg-utils
  xvfb xdotool x11-apps
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
