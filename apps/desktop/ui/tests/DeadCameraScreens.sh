#!/usr/bin/env bash
# Screenshots of the live view with a camera that is gone, under a virtual display of the given
# size (default 1366 x 768), with the virtual device's 4 channels in the device list: the panes
# playing; the device frozen (SIGSTOP: its connections stay, nothing comes), which the frame
# watch marks "No signal" after 5 s; the device going on again (SIGCONT) and the panes playing
# again; the device killed, whose lost link the panes name once the client library notices it.
# Run by hand:
#   apps/desktop/ui/tests/DeadCameraScreens.sh [BIN_DIR] [OUT_DIR] [WIDTHxHEIGHT]
set -euo pipefail
top=$(cd "$(dirname "$0")/../../../.." && pwd)
bin=${1:-$top/build/bin}
out=${2:-$top/build/screens}
size=${3:-1366x768}
mkdir -p "$out"
root=$(mktemp -d)
. "$top/scripts/virtualdevice.sh"
trap 'kill -CONT "$device_pid" 2>/dev/null || true; stop_virtual_device; rm -rf "$root"' EXIT
start_virtual_device "$bin" 4
write_device_list "$root/config/DeviceInfo.xml" 127.0.0.1 "$device_port" admin admin 4 0
export KESTO_DATA_ROOT="$root"

xvfb-run -a -s "-screen 0 ${size}x24" bash -c '
  set -u
  bin=$1; out=$2; size=$3; device=$4
  "$bin/Orvane" >> "$out/orvane-$size.log" 2>&1 &
  pid=$!
  sleep 25
  import -window root "$out/dead-$size-1-playing.png"
  kill -STOP "$device"; sleep 12
  import -window root "$out/dead-$size-2-frozen.png"
  kill -CONT "$device"; sleep 10
  import -window root "$out/dead-$size-3-back.png"
  kill -KILL "$device"; sleep 45
  import -window root "$out/dead-$size-4-killed.png"
  kill -TERM "$pid"; wait "$pid"; echo "Orvane exit code $?"
' dead-camera-screens "$bin" "$out" "$size" "$device_pid"
echo "screenshots in $out"
