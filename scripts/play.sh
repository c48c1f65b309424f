#!/usr/bin/env bash
# Sets up, builds and starts the game in a window. Options are passed on to
# the executable: scripts/play.sh --size 1080x1920
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"
exec "$build/dressup" "$@"
