#!/usr/bin/env bash
# Screenshots of the live view with a camera that is gone, under a virtual display of the given
# size (default 1366 x 768), with the virtual device's 4 channels in the device list: the panes
# playing; the device frozen (SIGSTOP: its connections stay, nothing comes), which the frame
# watch marks "No signal" after 5 s; the device going on again (SIGCONT) and the panes playing
# again; the device killed, whose lost link the panes name once the client library notices it.
# Run by hand:
#   apps/desktop/ui/tests/DeadCameraScreens.sh [BIN_DIR] [OUT_DIR] [WIDTHxHEIGHT]
size=${3:-1366x768}
channels=4
# A frozen device is let go on before it is stopped.
before_exit='kill -CONT "$device_pid" 2>/dev/null || true'
. "$(dirname "$0")/ScreensStart.sh"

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
