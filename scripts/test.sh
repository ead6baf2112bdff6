#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: a normal build, a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets for a short bounded time.
# test.sh --quick runs the normal build only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=${MAVO_JOBS:-$(nproc)}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

run_tests() {
  local dir=$1
  shift
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=ignore "$@"
}

dir=$("$root/scripts/build.sh" release)
run_tests "$dir"
[ "${1:-}" = "--quick" ] && exit 0
dir=$("$root/scripts/build.sh" asan)
run_tests "$dir"
dir=$("$root/scripts/build.sh" fuzz)
run_tests "$dir" -L fuzz
