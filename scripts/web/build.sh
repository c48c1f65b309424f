#!/usr/bin/env bash
# Builds the whole web version into $BUILD_DIR/web (default build/web), a
# folder any static web server can serve: the page, the code (dressup.js,
# dressup.wasm), the two asset packs cut into bundles (title-N.pack,
# rest-N.pack), the manifest, the icons and the service worker, with gzip and
# Brotli copies of what compresses. The packs, the order they stream in
# (build/packorder) and the icons come from the host build in $BUILD_DIR; the
# libraries from scripts/web/libs.sh's cache.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
jobs="${WEB_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

if [ "${WEB_SKIP_SETUP:-0}" != 1 ]; then
  "$root/scripts/setup.sh"
  # Configured already when the test command built the host first.
  if [ "${DRESSUP_CONFIGURED:-}" != "$(realpath -m "$build")" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$build" -j "$jobs" --target assets web-icons packorder
fi
prefix="$("$root/scripts/web/libs.sh")"

pack="$build/assets"
# The order a player meets the files in: the tour and the look, played headless.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/packorder" --assets "$pack" \
  "$root/tests/game/scripts/tour.txt" "$root/tests/game/scripts/look.txt" >"$build/web-order.txt"

wasm_build="$build/web-build"
PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" emcmake cmake -S "$root" -B "$wasm_build" -G Ninja \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" -Dpugixml_DIR="$prefix/lib/cmake/pugixml" \
  -DDRESSUP_TESTS=OFF -DDRESSUP_BENCHMARKS=OFF >"$build/web-configure.log" 2>&1 ||
  { tail -30 "$build/web-configure.log" >&2; exit 1; }
PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" cmake --build "$wasm_build" -j "$jobs" --target dressup_web

node "$root/scripts/web/assemble.mjs" --root "$root" --code "$wasm_build/page" --icons "$build/web-icons" \
  --pack "$pack" --double "$build/assets-2x" --order "$build/web-order.txt" --out "$build/web"
echo "web build: $build/web"
