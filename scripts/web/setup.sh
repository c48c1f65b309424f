#!/usr/bin/env bash
# Installs what the browser build and its tests need: Debian's emscripten,
# the acorn module its optimiser loads, the three engines the tests play in
# (chromium; WebKitGTK's MiniBrowser with its WebDriver; firefox-esr, with
# Xvfb for its window and PulseAudio for its sound), a source entry so the
# libraries can be built from Debian's own sources, and the pinned node
# modules of package.json. Only what is missing is installed.
set -euo pipefail
# Already done by the command that runs this one (scripts/test.sh).
[ "${DRESSUP_SET_UP:-0}" = 1 ] && exit 0
root="$(cd "$(dirname "$0")/../.." && pwd)"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

packages=(emscripten node-acorn chromium dpkg-dev webkit2gtk-driver firefox-esr xvfb pulseaudio)
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# The libraries' sources come from the same archive as the binary packages:
# a source entry beside the first main entry of the existing apt sources.
src_list=/etc/apt/sources.list.d/dressup-web-src.sources
need_update=0
if ! apt-get source --print-uris zlib >/dev/null 2>&1; then
  uri="$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)"
  suite="$(awk '/^Suites:/ {print $2; exit}' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)"
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    read -r uri suite < <(awk '$1 == "deb" && $0 ~ / main/ {print $2, $3; exit}' /etc/apt/sources.list)
  fi
  if [ -z "$uri" ] || [ -z "$suite" ]; then
    echo "web setup: no apt source found to add a source entry beside" >&2
    exit 1
  fi
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" "$suite" | $SUDO tee "$src_list" >/dev/null
  need_update=1
fi

if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  echo "web setup: installing ${missing[*]:-source entry}"
  $SUDO apt-get update -qq
  [ ${#missing[@]} -eq 0 ] || $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# playwright-core and puppeteer-core only: they drive the system's chromium
# and firefox-esr and download no browser.
if [ ! -d "$root/node_modules/playwright-core" ] || [ ! -d "$root/node_modules/puppeteer-core" ] || \
   [ "$root/package-lock.json" -nt "$root/node_modules/.package-lock.json" ]; then
  (cd "$root" && npm ci --no-audit --no-fund --loglevel=error)
fi
