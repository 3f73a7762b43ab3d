#!/usr/bin/env bash
# Screenshots of the settings dialog under a virtual display (1920 x 1080): the program starts
# without devices and locked; the settings button asks for the login first, then opens the dialog,
# and each tab is shot. Run by hand:
#   apps/desktop/setup/tests/SetupScreens.sh [BIN_DIR] [OUT_DIR]
# The button and the tabs are clicked where the layouts put them at 1920 x 1080.
set -euo pipefail
top=$(cd "$(dirname "$0")/../../../.." && pwd)
bin=${1:-$top/build/bin}
out=${2:-$top/build/screens}
mkdir -p "$out"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/config"
cp "$bin/config/Config.xml" "$root/config/Config.xml"
export KESTO_DATA_ROOT="$root"

xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  set -u
  bin=$1; out=$2; root=$3
  "$bin/Orvane" >> "$out/setup.log" 2>&1 &
  pid=$!
  click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }
  sleep 6
  import -window root "$out/setup-main.png"
  click 843 1019 3                                   # the settings button: locked, so the login
  import -window root "$out/setup-login.png"
  click 856 637 3                                    # OK: the shipped account has no password
  import -window root "$out/setup-parameters.png"
  tab=1
  for x in 752 842 916; do                           # the other three tabs
    click $x 347 2
    import -window root "$out/setup-tab-$tab.png"
    tab=$((tab + 1))
  done
  kill -TERM "$pid"; sleep 2; kill -KILL "$pid" 2>/dev/null; wait "$pid"
  cat "$root/config/RecordDiskMapInfo.xml" 2>/dev/null || true
' setup-screens "$bin" "$out" "$root"
echo "screenshots in $out"
