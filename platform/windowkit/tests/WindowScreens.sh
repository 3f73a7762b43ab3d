#!/usr/bin/env bash
# Pictures of every window that the programs' language checks open (the NVR and camera controls'
# configuration and main views, Orvane, Ostrel, Scopewell, each with every dialog their buttons
# and menus open), under a virtual display of the given size (default 1366 x 768), into one
# folder with index.txt listing each window and its file. Run by hand:
#   platform/windowkit/tests/WindowScreens.sh [BIN_DIR] [OUT_DIR] [WIDTHxHEIGHT]
set -euo pipefail
top=$(cd "$(dirname "$0")/../../.." && pwd)
bin=$(cd "${1:-$top/build-asan/bin}" && pwd)
out=${2:-$top/build/window-screens}
size=${3:-1366x768}
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/*.png "$out/index.txt"
programs="NvrConfigTests NvrShellTests CameraConfigTests CameraShellTests OrvaneManageUiTests OstrelTests ScopewellTests"

xvfb-run -a -s "-screen 0 ${size}x24" bash -c '
  set -u
  bin=$1; out=$2; shift 2
  cd "$bin"
  for program in "$@"; do
    KESTO_WINDOW_SHOTS="$out" QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
      "$bin/$program" --gtest_filter="*LanguageCheck*" --gtest_brief=1 > "$out/$program.log" 2>&1
    echo "$program exit code $?"
  done
' window-screens "$bin" "$out" $programs
echo "$(wc -l < "$out/index.txt") windows in $out/index.txt"
