#!/usr/bin/env bash
# Screenshots of the desktop program under a virtual display (1920 x 1080) with the P2P camera
# p2psim in window 1, once the first start's program account is set: its live picture and menu, the remote replay dialog (search, play, full
# screen and back), the snapshot notice and its viewer. Run by hand:
#   apps/desktop/ui/p2p/tests/P2PScreens.sh [BIN_DIR] [OUT_DIR]
# The controls are clicked where the shell's layout and the dialog's put them at 1920 x 1080.
. "$(dirname "$0")/../../tests/ScreensStart.sh"
: > "$root/config/VexoDevices.txt"
start_p2p_camera "$bin" "$root/config/VexoDevices.txt" VEXO-DEMO-000001
printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<DeviceInfo>\r\n</DeviceInfo>\r\n' > "$root/config/DeviceInfo.xml"
add_p2p_window "$root/config/DeviceInfo.xml" 1 VEXO-DEMO-000001 admin admin

xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  set -u
  bin=$1; out=$2
  "$bin/Orvane" >> "$out/orvane.log" 2>&1 &
  pid=$!
  click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }
  sleep 12
  eval "$screens_account"                                        # a new data root: the account
  import -window root "$out/p2p-live.png"
  click 482 242 0.5
  xdotool mousemove 482 242 click 3; sleep 1
  import -window root "$out/p2p-menu.png"
  click 552 340 4                                                # Remote replay
  click 960 277 2                                                # Search
  import -window root "$out/replay-search.png"
  click 1055 324 0.5                                             # the first file
  click 327 807 5                                                # Play
  import -window root "$out/replay-play.png"
  xdotool mousemove 604 475 click --repeat 2 --delay 120 1; sleep 2
  import -window root "$out/replay-full-screen.png"
  xdotool mousemove 604 475 click --repeat 2 --delay 120 1; sleep 2
  import -window root "$out/replay-back.png"
  xdotool key Escape; sleep 1
  click 482 242 0.5
  click 1143 1022 1.5                                            # Snapshot
  import -window root "$out/snapshot-notice.png"
  click 1740 900 2                                               # the notice picture
  import -window root "$out/snapshot-viewer.png"
  kill -TERM "$pid"; wait "$pid"
' run "$bin" "$out"
echo "screenshots in $out"
