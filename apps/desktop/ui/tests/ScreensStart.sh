# Sourced by the desktop shell's screen scripts, with their arguments [BIN_DIR] [OUT_DIR] and
# channels set: the folders (defaults build/bin and build/screens), a data root of its own whose
# device list holds the virtual device's channels in windows 1 onwards, and at the end the device
# stopped and the data root removed (after before_exit, when the script sets it).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)
bin=${1:-$top/build/bin}
out=${2:-$top/build/screens}
mkdir -p "$out"
root=$(mktemp -d)
. "$top/scripts/virtualdevice.sh"
before_exit=${before_exit:-true}
trap 'eval "$before_exit"; stop_virtual_device; rm -rf "$root"' EXIT
start_virtual_device "$bin" "$channels"
write_device_list "$root/config/DeviceInfo.xml" 127.0.0.1 "$device_port" admin admin "$channels" 0
export KESTO_DATA_ROOT="$root"
