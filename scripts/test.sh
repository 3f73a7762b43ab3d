#!/usr/bin/env bash
# Installs what is missing, builds the suite once with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (the test build, which also compiles the benchmarks so that they
# cannot rot, and the fuzz targets from the same objects; scripts/sanitizer-build.sh) and runs
# every test in it, then the fuzz targets for a bounded time.
# Exits non-zero on any failure.
#   KESTO_TEST_JOBS  parallel tests (default twice the cores: most tests wait on sockets/threads)
#
# Measured on a clean clone (Debian 12, the packages installed; 901 tests, 36 fuzz targets):
# - 2 cores (taskset -c 0,1), empty compiler cache: 2148 s in all; sanitizer build 1397 s (65 %),
#   tests 389 s (18 %), fuzzing with its clang build 361 s (17 %); 3707 s user + 451 s system CPU.
#   A later one (902 tests, a quieter machine): 1668 s; build 1049 s (63 %), tests 305 s (18 %),
#   fuzzing 313 s (19 %).
# - 8 cores, compiler cache warm from an earlier clone at the same path: 340 s in all; sanitizer
#   build 50 s (15 %), tests 123 s (36 %), fuzzing 167 s (49 %, 30 s a target).
# - CPU of a cold sanitizer build: 3071 s (libraries 1194, test programs 1313, benchmarks 97,
#   links 136); with libraries file by file and tests optimised (-Og) eight to a unit, 4046 s.
# - 8 cores, a clone at a new path beside the cache of earlier builds: 527 s in all; build 210 s,
#   tests 130 s, fuzzing 187 s; a later one (902 tests): 460 s; build 164 s, tests 119 s,
#   fuzzing 176 s.
# - 8 cores on a slower virtual machine (system calls and wake-ups cost several times more), a
#   clone at a new path beside the cache of earlier builds: 1194 s; build 342 s, tests 582 s,
#   fuzzing 267 s. On 2 cores of it (taskset -c 0,1): 2255 s; build 982 s, tests 900 s, fuzzing
#   371 s.
# - 8 cores, a clone at a new path beside the cache of earlier builds, the machine shared with
#   other builds and four fuzzers (load 12-16): sanitizer build 738 s, tests 726 s (921 tests),
#   fuzzing with its clang build 262 s (45 targets).
# - 2 cores (taskset -c 0,1), empty compiler cache, a clone at a new path, while eight builds and
#   test runs kept the other 6 cores busy (load 14-19): 5277 s in all; sanitizer build 2858 s,
#   tests 1707 s (921 passed), fuzzing with its clang build 709 s (45 targets, 10 s each). Within
#   the 90-minute limit, not within the hour a quiet 2-core machine takes (above).
# - One clang build for tests, benchmarks and fuzz targets (before: a g++ test build and a second,
#   clang fuzz build), each cold with an empty cache on 8 cores (each overlapped a few minutes of
#   other work): clang 3369 s user + 684 s system CPU (600 s); before, g++ 3837 s + 795 s, and the
#   fuzz build 821 s + 251 s: a quarter less CPU. Tests on 8 cores at -j16: 606 s (932 tests).
#   On 2 cores (taskset -c 0,1), empty cache, a clone at a new path, while the whole suite ran at
#   ctest -j16 on the other six cores (load 19-21): 4226 s in all; build 2697 s, tests 1254 s (932
#   passed), fuzzing 273 s (45 targets, 10 s each). Within the 90-minute limit, not the hour.
# - The clang build unoptimised except the fuzzed code, linked with lld (same machine, cold, 8
#   cores): 2641 s user + 460 s system CPU (415 s), before 3120 s + 513 s (477 s). The suite at
#   ctest -j16 on 8 cores, after a new virtual device copies its seeded settings: 385 s and
#   2021 s + 913 s CPU, before 453 s and 2251 s + 1027 s.
#   On 2 cores (taskset -c 0,1), empty cache, a clone at a new path, the other six cores lightly
#   used (load 3-8, once 20 for a few minutes): 2248 s in all; build 1242 s, tests 729 s (932
#   passed), fuzzing 275 s (45 targets, 10 s each); 3417 s user + 929 s system CPU.
#   8 cores, a clone at a new path beside the cache of earlier clones: 851 s in all; build 255 s,
#   tests 394 s (932 passed), fuzzing 200 s (30 s a target).
# - Steady under load: ten runs in a row of the whole suite at ctest -j16 beside a busy loop on
#   each of the 8 cores passed in the plain test build (52-55 s a run) and in this one (126-147 s).
# - 961 tests and 55 fuzz targets, 8 cores, a clone at a new path beside the cache of earlier
#   builds (the unity units name their sources by absolute path, so they miss the cache at a new
#   path), while the whole suite ran twice at ctest -j16 beside it, with four busy loops and six
#   fuzzers for part of the time (load 25-40): 1687 s in all; build 688 s, tests 694 s (961
#   passed), fuzzing 302 s (30 s a target). The suite alone on 2 cores (taskset -c 0,1, 4 jobs), the
#   other cores quiet: 529 s, 961 passed.
# - 966 tests, 8 cores, a clone at a new path beside the cache of earlier builds, while the whole
#   suite ran at ctest -j16 beside two busy loops and six fuzzers (load 20-30): sanitizer build
#   1160 s, tests 683 s (965 passed; the one failure is mended since), stopped before fuzzing.
# - 974 tests and 55 fuzz targets, 2 cores (taskset -c 0,1), empty compiler cache, a clone at a new
#   path, while the other six cores ran the whole suite on two of them and five helpers' builds
#   and tests on four (load 23-28): 4361 s in all; sanitizer build 2137 s, tests 1868 s (974
#   passed), fuzzing 353 s (10 s a target). Within the 90-minute limit, not the hour: the build
#   and the tests are bound by the two cores' CPU (both at 100 % the whole time), so the figure
#   follows what the rest of the machine takes from them (a lightly used machine: 2248 s above).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
started=$SECONDS
stage() { echo "== $1 (at $((SECONDS - started)) s)"; }
stage "packages"
"$top/scripts/packages.sh"

# The first GStreamer program after its plugins were installed builds the plugin registry (half a
# minute on a loaded machine): build it now, before tests start RTSP servers side by side.
gst-inspect-1.0 > /dev/null 2>&1 || true

cores=$(nproc)
jobs=${KESTO_TEST_JOBS:-$((cores * 2))}
stage "sanitizer build"
"$top/scripts/sanitizer-build.sh"

# Some tests open thousands of sockets at once.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
stage "tests"
# LeakSanitizer's own tracer now and then crashes while it stops the threads of a process that is
# exiting ("Tracer caught signal 11"), after every case of the suite has passed; the machine's
# load makes it likelier. Such a suite runs again, twice at most, and only while each failed run
# was such a crash: a suite with a failed case fails the run at once, and so does any other failure.
# Reads a suite's output on standard input: true when the tracer crashed and every case passed.
tracer_crash_only() {
  awk '/LeakSanitizer has encountered a fatal error/ {crash = 1} /^\[  PASSED  \]/ {passed = 1}
       /^\[  FAILED  \]/ {failed = 1} END {exit !(crash && passed && !failed)}'
}
# The output of one suite in CTest's log of the last run.
suite_output() {
  awk -v t="$1" '
      !on && /^[0-9]+\/[0-9]+ Test: / && substr($0, index($0, " Test: ") + 7) == t {on = 1}
      on {print}
      on && index($0, "\"" t "\" end time:") == 1 {exit}' "$top/build-asan/Testing/Temporary/LastTest.log"
}
# A suite whose tracer crashed runs again by its own command line and environment, outside
# CTest (under CTest the crash came back in some suites every time while their cases passed),
# and without the sanitizer's tracking of dynamically loaded thread-local data, where the
# tracer's walk crashes; the leak check itself still runs.
run_suite_directly() {
  local name=$1 details command
  details=$(cd "$top/build-asan" && ctest -N -V -R "^${name//./\\.}\$")
  command=$(sed -n 's/^[0-9]*: Test command: //p' <<<"$details")
  local -a environment=()
  while read -r line; do environment+=("$line"); done < <(
    sed -n '/Environment variables:/,/^[^0-9]/p' <<<"$details" | sed -n 's/^[0-9]*:  \([A-Za-z_][A-Za-z0-9_]*=.*\)$/\1/p')
  (cd "$top/build-asan/bin" &&
    eval "env ASAN_OPTIONS=${ASAN_OPTIONS@Q}:intercept_tls_get_addr=0 ${environment[*]@Q} $command")
}
if ! (cd "$top/build-asan" && ctest --output-on-failure --timeout 900 -j "$jobs"); then
  mapfile -t failed < <(sed 's/^[0-9]*://' "$top/build-asan/Testing/Temporary/LastTestsFailed.log")
  for name in "${failed[@]}"; do
    if ! suite_output "$name" | tracer_crash_only; then
      echo "$name failed"
      exit 1
    fi
  done
  rerun_log="$top/build-asan/rerun.log"
  for name in "${failed[@]}"; do
    echo "$name: the leak checker's tracer crashed after every case passed; running it again"
    for attempt in 1 2; do
      if run_suite_directly "$name" > "$rerun_log" 2>&1; then
        echo "$name passed when run again"
        continue 2
      fi
      if [ "$attempt" = 2 ] || ! tracer_crash_only < "$rerun_log"; then
        cat "$rerun_log"
        echo "$name failed again"
        exit 1
      fi
      echo "$name: the tracer crashed again after every case passed; one more run"
    done
  done
fi

# The decoders of what peers send, under libFuzzer for a bounded time per target.
stage "fuzzing"
"$top/scripts/fuzz.sh"
stage "done"
echo "All tests passed."
