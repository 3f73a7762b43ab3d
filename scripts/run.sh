#!/usr/bin/env bash
# The main job: installs what is missing, builds the suite and runs the desktop program Orvane.
#
#   scripts/run.sh [-v]                              the virtual device with 63 channels and a
#                                                    P2P camera (p2psim) in the first window
#   scripts/run.sh [-v] ADDRESS:PORT USER PASSWORD   a real device (its first channel)
#
# The libraries' own log lines go to build/run-data/orvane.log; -v shows them as well.
# Orvane keeps its settings, logs and recordings in a data root of its own (build/run-data); the
# device list there is written anew on each run. Without a real device, the virtual device runs
# on 127.0.0.1 and is ended by its PID afterwards. With a display (DISPLAY set) Orvane runs until
# its exit button is used; without one it runs under a virtual display (xvfb-run) for
# ORVANE_RUN_SECONDS seconds (default 25), a screenshot is saved to build/orvane-screenshot.png,
# and Orvane is asked to end (SIGTERM), which it does as its exit does.
set -euo pipefail
verbose=0
if [ "${1:-}" = "-v" ]; then verbose=1; shift; fi
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/packages.sh"
KESTO_TARGETS="Orvane devicesim p2psim" "$top/scripts/build.sh" build
bin="$top/build/bin"
root="$top/build/run-data"
mkdir -p "$root/config"
export KESTO_DATA_ROOT="$root"

. "$top/scripts/virtualdevice.sh"
trap 'stop_virtual_device; stop_p2p_camera' EXIT

if [ $# -ge 3 ]; then
  address=${1%:*}
  port=${1##*:}
  [ "$port" != "$1" ] || port=5050
  write_device_list "$root/config/DeviceInfo.xml" "$address" "$port" "$2" "$3" 1 0
else
  if ! start_virtual_device "$bin" 63; then echo "run.sh: the virtual device did not start" >&2; exit 1; fi
  echo "virtual device (PID $device_pid) listens on 127.0.0.1:$device_port with 63 channels"
  # Device type 0: each window logs in on its own (one login carries 32 live streams, the main
  # and sub streams of 16 windows, so 64 windows sharing one login would leave 48 without video).
  write_device_list "$root/config/DeviceInfo.xml" 127.0.0.1 "$device_port" admin admin 63 0 2
  # The P2P camera, reached through the P2P client library's device map beside the program.
  : > "$root/config/VexoDevices.txt"
  if ! start_p2p_camera "$bin" "$root/config/VexoDevices.txt" VEXO-DEMO-000001; then
    echo "run.sh: the P2P camera did not start" >&2; exit 1
  fi
  echo "P2P camera (PID $p2p_pid) is VEXO-DEMO-000001 in window 1"
  add_p2p_window "$root/config/DeviceInfo.xml" 1 VEXO-DEMO-000001 admin admin
fi

log="$root/orvane.log"
: > "$log"
run_orvane() {
  if [ "$verbose" = 1 ]; then "$@" 2>&1 | tee -a "$log"; else "$@" >> "$log" 2>&1; fi
}

if [ -n "${DISPLAY:-}" ]; then
  run_orvane "$bin/Orvane"
  exit 0
fi

shot="$top/build/orvane-screenshot.png"
seconds=${ORVANE_RUN_SECONDS:-25}
echo "no display: running Orvane under a virtual display for $seconds s"
run_orvane xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  "$1" &
  pid=$!
  sleep "$2"
  import -window root "$3"
  kill -TERM "$pid"
  wait "$pid"
' run-orvane "$bin/Orvane" "$seconds" "$shot"
echo "Orvane ended; screenshot: $shot (log: $log)"
