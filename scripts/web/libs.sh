#!/usr/bin/env bash
# Builds the libraries the browser build links (zlib, libspng, pugixml, SDL2,
# SDL2_mixer) from Debian's source packages with emscripten, into a cache
# folder outside the build tree, and prints that folder (the prefix).
#
# The folder's name is a hash of the emscripten version, the source package
# versions and this script, so a prefix is reused until one of them changes.
# Emscripten's own ports are never used: they download.
#   DRESSUP_WEB_CACHE  the cache folder (default ~/.cache/dressup-web)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="${DRESSUP_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dressup-web}"
jobs="${WEB_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

sources=(zlib libspng pugixml libsdl2 libsdl2-mixer)
mkdir -p "$cache"
# The .dsc names carry each source package's version.
dscs="$(for s in "${sources[@]}"; do apt-get source --print-uris "$s" | awk '/\.dsc/ {print $2}'; done)"
if [ "$(echo "$dscs" | grep -c .)" -ne ${#sources[@]} ]; then
  echo "web libs: the source packages are not all known to apt (run scripts/web/setup.sh)" >&2
  exit 1
fi
key="$( { emcc --version | head -1; echo "$dscs"; cat "$0"; } | sha256sum | cut -c1-16)"
prefix="$cache/libs-$key"

exec 9>"$cache/.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work="$(mktemp -d "$cache/work.XXXXXX")"
trap 'rm -rf "$work"' EXIT
stage="$work/prefix"
mkdir -p "$stage/lib/pkgconfig" "$stage/include"
log="$work/build.log"
say() { echo "web libs: $*" >&2; }
run() { "$@" >>"$log" 2>&1 || { tail -40 "$log" >&2; say "failed: $*"; exit 1; }; }

cd "$work"
for s in "${sources[@]}"; do
  say "fetching the source of $s"
  run apt-get source --download-only "$s"
done
for dsc in *.dsc; do run dpkg-source --no-check -x "$dsc"; done
srcdir() { find "$work" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1; }
cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage"
              -DCMAKE_FIND_ROOT_PATH="$stage" -DBUILD_SHARED_LIBS=OFF)

say "zlib"
# Its CMake wants a Windows resource file the Debian tarball leaves out.
(cd "$(srcdir zlib)" && run emconfigure ./configure --static --prefix="$stage" && run emmake make -j"$jobs" libz.a install)

say "libspng"
# Its CMake refuses a static-only build: one source file is all it is.
spng="$(srcdir libspng)"
run emcc -O2 -DSPNG_STATIC -DSPNG_DISABLE_OPT=1 -I"$stage/include" -c "$spng/spng/spng.c" -o "$work/spng.o"
run emar rcs "$stage/lib/libspng.a" "$work/spng.o"
cp "$spng/spng/spng.h" "$stage/include/"
cat >"$stage/lib/pkgconfig/spng.pc" <<PC
prefix=$stage
Name: spng
Description: PNG decoding (static, browser build)
Version: 0.7.3
Requires.private: zlib
Libs: -L\${prefix}/lib -lspng -lz
Cflags: -I\${prefix}/include -DSPNG_STATIC
PC

say "pugixml"
run emcmake cmake -S "$(srcdir pugixml)" -B "$work/pugixml-build" "${cmake_common[@]}" -DPUGIXML_BUILD_TESTS=OFF
run cmake --build "$work/pugixml-build" -j"$jobs" --target install

say "SDL2 (its configure takes a few minutes)"
run emcmake cmake -S "$(srcdir libsdl2)" -B "$work/sdl2-build" "${cmake_common[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
  -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
run cmake --build "$work/sdl2-build" -j"$jobs" --target install

say "SDL2_mixer (WAV and MP3 with its own decoders)"
run emcmake cmake -S "$(srcdir libsdl2-mixer)" -B "$work/mixer-build" "${cmake_common[@]}" \
  -DSDL2_DIR="$stage/lib/cmake/SDL2" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_VORBIS_STB=OFF -DSDL2MIXER_VORBIS_TREMOR=OFF -DSDL2MIXER_VORBIS_VORBISFILE=OFF
run cmake --build "$work/mixer-build" -j"$jobs" --target install
# Its static install writes no pkg-config file.
cat >"$stage/lib/pkgconfig/SDL2_mixer.pc" <<PC
prefix=$stage
Name: SDL2_mixer
Description: sound mixing (static, browser build)
Version: 2.6.2
Requires: sdl2
Libs: -L\${prefix}/lib -lSDL2_mixer
Cflags: -I\${prefix}/include/SDL2
PC

touch "$stage/.complete"
rm -rf "$prefix"
mv "$stage" "$prefix"
# Paths written during the build name the staging folder.
grep -rlI "$stage" "$prefix" | xargs -r sed -i "s|$stage|$prefix|g"
say "built into $prefix"
echo "$prefix"
