#!/usr/bin/env bash
# Builds the libFuzzer targets in the test build (build-asan: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, see scripts/sanitizer-build.sh) and runs every target for a bounded
# time over its corpus. Exits non-zero when a target crashes; the crashing input is left in
# build-asan/fuzz/artifacts/.
#   KESTO_FUZZ_SECONDS  seconds per target (default 30 with 8 cores or more; fewer cores, which
#                       run fewer targets at once, give each 30 x cores / 8 seconds, at least 10)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cores=$(nproc)
default_seconds=$((cores >= 8 ? 30 : cores * 30 / 8))
default_seconds=$((default_seconds < 10 ? 10 : default_seconds))
seconds=${KESTO_FUZZ_SECONDS:-$default_seconds}
bin="$top/build-asan/bin"
build="$top/build-asan/fuzz"

"$top/scripts/sanitizer-build.sh" kesto_fuzzers

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build/artifacts"

# One target per core at a time; each runs single-threaded for its bounded time.
fuzz_one() {
  local binary=$1 target seeds scratch
  target=$(basename "$binary")
  # Seeds live beside the target's code, in tests/fuzz/corpus/<target>/ of its folder.
  seeds=$(find "$top" -path "$top/build*" -prune -o -type d -path "*/tests/fuzz/corpus/$target" -print -quit)
  seeds=${seeds:-$top/sdk/clientunit/tests/fuzz/corpus/$target}
  # New inputs go to a scratch folder that persists between runs; the checked-in corpus holds the
  # seeds and the regression cases only.
  scratch="$build/corpus/$target"
  mkdir -p "$scratch" "$seeds"
  if ! "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" "$scratch" "$seeds" \
      > "$build/$target.log" 2>&1; then
    tail -n 60 "$build/$target.log"
    echo "$target: crash found (input in $build/artifacts/)"
    return 1
  fi
  echo "$target: $(grep -E '^stat::number_of_executed_units' "$build/$target.log" | awk '{print $2}') runs in ${seconds}s"
}
export -f fuzz_one
export top build seconds
printf '%s\n' "$bin"/Fuzz* | xargs -P "$(nproc)" -I{} bash -c 'fuzz_one "$1"' _ {}
