#!/usr/bin/env bash
# Builds the test build in build-asan: clang with AddressSanitizer and UndefinedBehaviorSanitizer,
# the tests, the benchmarks (compiled so that they cannot rot) and the libFuzzer targets, whose
# code under test carries the fuzzer's coverage. One build serves scripts/test.sh and
# scripts/fuzz.sh. Usage: scripts/sanitizer-build.sh [target...] (default: everything).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
KESTO_TARGETS="$*" "$top/scripts/build.sh" build-asan \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKESTO_SANITIZE=ON -DKESTO_BUILD_TESTS=ON -DKESTO_BUILD_BENCH=ON -DKESTO_FUZZ=ON
