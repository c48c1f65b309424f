#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
# Set up and configured once for the whole command: the steps below would
# each do both again (setup.sh, the web's set-up, the host build's configure).
"$root/scripts/setup.sh"
export DRESSUP_SET_UP=1
"$root/scripts/build.sh"
export DRESSUP_CONFIGURED="$(realpath -m "$build")"
# Tests never need a display or a sound card.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
# Then the same again under the sanitizers, and the checks that need them.
"$root/scripts/test-sanitize.sh"
"$root/scripts/web/test.sh"       # the browser build, played in chromium
