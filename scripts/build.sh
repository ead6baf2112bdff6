#!/usr/bin/env bash
# Configures and builds one variant: build.sh [release|asan|fuzz]; prints the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
variant=${1:-release}
jobs=${MAVO_JOBS:-$(nproc)}
case "$variant" in
  release) dir=$root/build; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan) dir=$root/build-asan; flags=(-DCMAKE_BUILD_TYPE=Debug -DMAVO_SANITIZE=ON -DCMAKE_CXX_FLAGS=-O1) ;;
  fuzz) dir=$root/build-fuzz
        flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAVO_FUZZ=ON -DMAVO_TESTS=OFF
               -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14) ;;
  *) echo "unknown variant $variant" >&2; exit 2 ;;
esac
cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" >&2
cmake --build "$dir" -j "$jobs" >&2
echo "$dir"
