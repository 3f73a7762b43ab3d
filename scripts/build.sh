#!/usr/bin/env bash
# Configures and builds the suite. Usage: scripts/build.sh [build-dir] [extra cmake options...]
# The default folder is build/; programs and libraries land in <build-dir>/bin.
# KESTO_TARGETS (space-separated) limits the build to those targets.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build}
shift || true
case "$dir" in /*) ;; *) dir="$top/$dir" ;; esac

export CCACHE_DIR=${CCACHE_DIR:-$top/.cache/ccache}
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
targets=()
for t in ${KESTO_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
