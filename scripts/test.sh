#!/usr/bin/env bash
# Installs what is missing, builds the suite and runs every test: once in the plain build and once
# under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets for a bounded time.
# Exits non-zero on any failure.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/packages.sh"

jobs=$(nproc)
"$top/scripts/build.sh" build -DKESTO_BUILD_TESTS=ON -DKESTO_BUILD_BENCH=ON
(cd "$top/build" && ctest --output-on-failure --timeout 600 -j "$jobs")

"$top/scripts/build.sh" build-asan -DKESTO_SANITIZE=ON -DKESTO_BUILD_TESTS=ON -DKESTO_BUILD_BENCH=OFF
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
(cd "$top/build-asan" && ctest --output-on-failure --timeout 900 -j "$jobs")

# The decoders of what peers send, under libFuzzer for a bounded time per target.
"$top/scripts/fuzz.sh"
echo "All tests passed."
