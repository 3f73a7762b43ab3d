#!/usr/bin/env bash
# Screenshots of the device dialogs and the log query under a virtual display (1920 x 1080),
# Orvane against two virtual devices: one bound to windows 1-4 by the device list, one that only
# answers the LAN discovery (in a network namespace of its own when run as root). Run by hand:
#   apps/desktop/manage/ui/tests/DialogScreens.sh [BIN_DIR] [OUT_DIR]
# Shots: user-check.png (the program account asked for), manager-found.png (found and bound
# devices), diagnosis.png, upgrade.png (an upgrade under way), log-query.png (a two-page query).
# The clicks are where the dialogs lay their controls out when centred on a 1920 x 1080 screen.
set -euo pipefail
# The LAN discovery's multicast and broadcast stay inside two network namespaces of this run
# (root): the program's (10.203.9.1) and, over a virtual Ethernet pair, the found device's
# (10.203.9.2).
if [ -z "${DIALOG_SCREENS_NS:-}" ] && [ "$(id -u)" = 0 ]; then
  host=dshost$$ dev=dsdev$$
  ip netns add "$host"; ip netns add "$dev"
  ip link add dsh$$ netns "$host" type veth peer name dsd$$ netns "$dev"
  ip -n "$host" addr add 10.203.9.1/24 dev dsh$$; ip -n "$dev" addr add 10.203.9.2/24 dev dsd$$
  for n in "$host" "$dev"; do ip -n "$n" link set lo up; done
  ip -n "$host" link set dsh$$ up; ip -n "$dev" link set dsd$$ up
  ip -n "$host" route add default dev dsh$$; ip -n "$dev" route add default dev dsd$$
  bin_dir=${1:-$(cd "$(dirname "$0")/../../../../.." && pwd)/build/bin}
  ip netns exec "$dev" "$bin_dir/devicesim" --channels 1 --type ipc --discovery --probe-kind 53 --mac 02-00-00-00-00-35 --event-ms 0 >/dev/null &
  found=$!
  rc=0
  DIALOG_SCREENS_NS=$host ip netns exec "$host" "$0" "$@" || rc=$?
  kill -TERM "$found"; wait "$found" || true
  ip netns del "$host"; ip netns del "$dev"
  exit $rc
fi
channels=4
. "$(dirname "$0")/../../../ui/tests/ScreensStart.sh"
# Sixty operation-log rows of today: two pages of the query.
day=$(date +%Y%m%d)
mkdir -p "$root/config/db/log/$day"
{
  printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<LogFileInfo>\r\n'
  start=$(date -d "today 08:00" +%s)
  for i in $(seq 0 59); do
    printf '\t<RowData user="admin" time="%d" option="3" optionInfo="Camera %d &lt;gate&gt;" />\r\n' $((start + 60 * i)) "$i"
  done
  printf '</LogFileInfo>\r\n'
} > "$root/config/db/log/$day/log.xml"
printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<LogFileInfo>\r\n\t<RowData date="%s" />\r\n</LogFileInfo>\r\n' "$day" \
  > "$root/config/db/log/LogFileInfo.xml"
head -c 30000000 /dev/urandom > "$root/firmware.gz"

# A run of Orvane with the steps of a shot; ended by SIGTERM (SIGKILL when a modal loop holds it).
shot() {
  xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    set -u
    bin=$1; out=$2; steps=$3; root=$4
    "$bin/Orvane" >> "$out/orvane-dialogs.log" 2>&1 &
    pid=$!
    click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }
    # The first run asks for the program account at once; later runs start locked and the user
    # check, its user name filled in, asks for the password.
    unlock() { eval "$screens_account"; sleep 7; }
    login() { click 1007 524 0.3; xdotool type s3cret; click 853 636 10; }
    for _ in $(seq 1 60); do
      xdotool search --onlyvisible --name "^Orvane$" >/dev/null 2>&1 && break
      sleep 1
    done
    sleep 12
    eval "$steps"
    kill -TERM "$pid"; sleep 3; kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    true
  ' dialog-screens "$bin" "$out" "$1" "$root"
}

# The device manager (control panel 1001 at 744, 1021) after the first start's dialog that sets
# the program account, a search (1013: the ONVIF stage takes about 10 s before the private one), then the
# diagnosis (1023).
shot 'import -window root "$out/user-check.png"; unlock; click 744 1021 3; click 885 766 22; import -window root "$out/manager-found.png";
      click 1385 340 3; import -window root "$out/diagnosis.png"'
# Every bound slot checked (1097), upgrade (1021), the file through the file dialog, start.
shot 'click 744 1021 3; login; click 994 736 1; click 1209 766 3; click 1096 414 3;
      xdotool type --delay 20 "$root/firmware.gz"; xdotool key Return; sleep 2; click 1180 414 4;
      import -window root "$out/upgrade.png"'
# The log query (control panel 1007 at 1244, 1021) and its query button.
shot 'click 1244 1021 3; login; click 1162 302 3; import -window root "$out/log-query.png"'
echo "screenshots in $out"
