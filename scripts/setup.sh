#!/usr/bin/env bash
# Installs the Debian packages the game, its asset generator and its tests need.
# Only what is missing is installed; apt-get runs through sudo when not root.
set -euo pipefail
# Already done by the command that runs this one (scripts/test.sh).
[ "${DRESSUP_SET_UP:-0}" = 1 ] && exit 0

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev      # window, renderer, WAV and MP3 playback
  libspng-dev zlib1g-dev             # PNG decoding
  libpugixml-dev                     # particle description property lists
  librsvg2-dev libcairo2-dev         # asset generator: vector art
  libmp3lame-dev                     # asset generator: MP3 encoding
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev llvm-14   # sanitizer and fuzz builds, readable reports
  openjdk-17-jdk-headless            # jni.h and libjvm for the bridge's test
  xvfb xauth                         # a display for the window test on machines without one
  xdg-utils                          # opens the store link in the system's browser
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

"$(dirname "$0")/web/setup.sh"    # emscripten, chromium, the libraries' sources, node modules

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
