#!/usr/bin/env bash
# The checks that run beside the ordinary build: everything built with clang
# under AddressSanitizer (leaks included) and UBSan (no recovery), every test
# run in that build.
#
#   scripts/test-sanitize.sh          the sanitizer build and its tests
#
# Builds into $SANITIZE_BUILD_DIR, default build-sanitize/ beside $BUILD_DIR.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
san="${SANITIZE_BUILD_DIR:-$build-sanitize}"
jobs="${JOBS:-$(nproc)}"

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
if [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-14/bin/llvm-symbolizer}"
fi
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

sanitize_build() {
  cmake -S "$root" -B "$san" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
    -DDRESSUP_BENCHMARKS=OFF >/dev/null
  cmake --build "$san" -j "$jobs"
  # A build that lost its flags would pass everything and check nothing.
  if ! nm "$san/dressup" | grep __asan_init >/dev/null; then
    echo "test-sanitize: $san/dressup is not instrumented" >&2
    exit 1
  fi
}

sanitize_tests() {
  ctest --test-dir "$san" --output-on-failure -j "$jobs"
}

case "${1:-all}" in
  build) sanitize_build ;;
  tests) sanitize_tests ;;
  all) sanitize_build; sanitize_tests ;;
  *) echo "usage: $0 [build|tests|all]" >&2; exit 2 ;;
esac
