#!/usr/bin/env bash
# The checks that run beside the ordinary build: everything built with clang
# under AddressSanitizer (leaks included) and UBSan (no recovery), every test
# run in that build.
#
#   scripts/test-sanitize.sh              all of the short checks, as the test command runs them
#   scripts/test-sanitize.sh tests        the sanitizer build and its tests
#   scripts/test-sanitize.sh fuzz [SECS]  every fuzz target: its regressions once, then SECS
#                                         seconds of fuzzing each (default $FUZZ_SECONDS or 20)
#   scripts/test-sanitize.sh soak [RUNS [SEED]]
#                                         the random player in the sanitizer build: RUNS seeds
#                                         from SEED of 20000 events each (default 20 from 1)
#
# Builds into build-sanitize/ and build-fuzz/ beside $BUILD_DIR (or
# $SANITIZE_BUILD_DIR, $FUZZ_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${BUILD_DIR:-$root/build}")"
san="${SANITIZE_BUILD_DIR:-$build-sanitize}"
fuzz="${FUZZ_BUILD_DIR:-$build-fuzz}"
jobs="${JOBS:-$(nproc)}"
fuzz_sources="$root/tests/fuzz"
fuzz_targets=(png_texture particles particle_texture sound script script_language options)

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

fuzz_build() {
  local fuzz_flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  cmake -S "$root" -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$fuzz_flags" -DCMAKE_CXX_FLAGS="$fuzz_flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    -DDRESSUP_BENCHMARKS=OFF -DDRESSUP_FUZZ=ON >/dev/null
  cmake --build "$fuzz" -j "$jobs" --target fuzz_targets
}

# Runs one target: every regression and seed once, then $2 seconds of
# fuzzing from its seeds and the corpus it grew before. A crash is kept in
# build-fuzz/crashes/TARGET/ and fails the run.
fuzz_one() {
  local name="$1" seconds="$2"
  local bin="$fuzz/fuzz/fuzz_$name" corpus="$fuzz/corpus/$name" crashes="$fuzz/crashes/$name"
  local seeds="$fuzz_sources/seeds/$name" regressions="$fuzz_sources/regressions/$name"
  local log="$fuzz/logs/$name.log"
  mkdir -p "$corpus" "$crashes" "$fuzz/logs" "$regressions"
  local common=(-timeout=10 -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$crashes/")
  # SDL reserves a WAV's data at the length its header gives, up to 4 GB,
  # and touches only what it reads: the RSS limit still sees real growth.
  # Its resampler asks for impossible sizes at absurd rates and handles the
  # null that calloc gives outside ASan: let ASan give the null too.
  local env=()
  if [ "$name" = sound ]; then
    common+=(-malloc_limit_mb=4200)
    env=(ASAN_OPTIONS="$ASAN_OPTIONS:allocator_may_return_null=1")
  fi
  if ! env "${env[@]}" "$bin" "${common[@]}" -runs=0 "$regressions" "$seeds" >"$log.replay" 2>&1; then
    tail -n 40 "$log.replay" >&2
    echo "fuzz_$name: a regression or seed input fails (log: $log.replay)" >&2
    return 1
  fi
  # A fixed seed: a short run on a slower machine explores a prefix of what
  # the same run explored here, so the test command does not turn red on luck.
  if ! env "${env[@]}" "$bin" "${common[@]}" -seed="${FUZZ_SEED:-1}" -max_total_time="$seconds" \
      "$corpus" "$seeds" "$regressions" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "fuzz_$name: failed; the input is in $crashes/ (log: $log)." >&2
    echo "  Replay: $bin $crashes/<file>; keep it: copy it into tests/fuzz/regressions/$name/" >&2
    return 1
  fi
  local runs cov ft
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1)
  echo "fuzz_$name: ${runs:-?} runs in ${seconds}s, $cov, $ft, corpus $(find "$corpus" -type f | wc -l) files"
}

fuzz_all() {
  local seconds="$1" failed=0
  for name in "${fuzz_targets[@]}"; do
    fuzz_one "$name" "$seconds" || failed=1
  done
  return $failed
}

# The seeded random player on the sanitizer build: each run checked for its
# status, sanitizer reports, hangs, node counts and peak memory.
soak() {
  local runs="$1" seed="$2"
  local parallel=$(( jobs < 4 ? jobs : 4 ))
  "$san/randomplayer" --game "$san/dressup" --seed "$seed" --runs "$runs" --jobs "$parallel" \
    --events 20000 --max-rss-mb 1024 --work "$san/randomplayer-work"
}

case "${1:-all}" in
  build) sanitize_build ;;
  tests) sanitize_build; sanitize_tests ;;
  fuzz) fuzz_build; fuzz_all "${2:-${FUZZ_SECONDS:-20}}" ;;
  soak) sanitize_build; soak "${2:-20}" "${3:-1}" ;;
  all)
    sanitize_build; sanitize_tests
    soak 20 1
    fuzz_build; fuzz_all "${FUZZ_SECONDS:-20}"
    ;;
  *) echo "usage: $0 [tests | fuzz [SECONDS] | soak [RUNS [SEED]]]" >&2; exit 2 ;;
esac
