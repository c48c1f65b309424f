#!/usr/bin/env bash
# Builds the web version and runs the browser tests (tests/web, node's test
# runner driving Debian's chromium through playwright-core, WebKitGTK's
# MiniBrowser through WebKitWebDriver and firefox-esr through puppeteer-core),
# served from 127.0.0.1. The desktop build in $BUILD_DIR provides the headless runs the
# page is compared with.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
jobs="${WEB_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"
"$root/scripts/web/setup.sh"
BUILD_DIR="$build" "$root/scripts/web/build.sh"
cmake --build "$build" -j "$jobs" --target dressup >/dev/null
cd "$root"
BUILD_DIR="$build" node --test --test-concurrency=1 tests/web/
