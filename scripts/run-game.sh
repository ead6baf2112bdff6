#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game; arguments go to mavo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
dir=$("$root/scripts/build.sh" release)
exec "$dir/apps/mavo/mavo" "$@"
