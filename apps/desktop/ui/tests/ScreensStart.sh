# Sourced by the desktop program's screen scripts, with their arguments [BIN_DIR] [OUT_DIR]: the
# folders (defaults build/bin and build/screens), a data root of its own with its config folder and
# an instance lock of its own (another Orvane of this user elsewhere does not stop the one shot),
# and, when the script sets channels, the virtual device with that many channels, in windows 1
# onwards of the device list. At the end the device and a P2P camera the script started are
# stopped and the data root removed (after before_exit, when the script sets it).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)
bin=${1:-$top/build/bin}
out=${2:-$top/build/screens}
mkdir -p "$out"
root=$(mktemp -d)
. "$top/scripts/virtualdevice.sh"
before_exit=${before_exit:-true}
trap 'eval "$before_exit"; stop_p2p_camera; stop_virtual_device; rm -rf "$root"' EXIT
mkdir -p "$root/config" "$root/run"
chmod 700 "$root/run"
export KESTO_DATA_ROOT="$root"
export XDG_RUNTIME_DIR="$root/run"
# Shots of a sanitizer build: a library's leak at the program's exit is not what they look at.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
# The first start on the new data root asks for the program account: inside the virtual display
# `eval "$screens_account"` sets it (user admin, the password s3cret twice, OK), clicked where the
# dialog stands on a 1920 x 1080 screen.
export screens_account='xdotool mousemove 1007 524 click 1; sleep 0.3; xdotool type s3cret
  xdotool mousemove 1007 560 click 1; sleep 0.3; xdotool type s3cret; xdotool mousemove 856 637 click 1; sleep 3'
if [ "${channels:-0}" -gt 0 ]; then
  start_virtual_device "$bin" "$channels"
  write_device_list "$root/config/DeviceInfo.xml" 127.0.0.1 "$device_port" admin admin "$channels" 0
fi
