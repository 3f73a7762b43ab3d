#!/bin/bash
# By hand: Ostrel under Xvfb on a recorded day of 4 channels, driven by xdotool: play, a snapshot
# of pane 0 (the tip at the bottom right), a click on the tip's picture (the viewer), the
# download dialog, its folder typed into the folder browser, then the background badge and the
# completion message; last the system menu of a right click on the control bar and its About box.
# Screenshots in <build>/screens.
# Run as: xvfb-run -a -s "-screen 0 1920x1080x24" OstrelSnapExportScreens.sh <build>
set -u
BUILD=$(cd "${1:-build}" && pwd)
OUT="$BUILD/screens"
ROOT=$(mktemp -d)
DEST="$ROOT/export"
mkdir -p "$OUT" "$DEST"
export KESTO_DATA_ROOT="$ROOT" XDG_RUNTIME_DIR="$ROOT" ASAN_OPTIONS=detect_leaks=0
"$BUILD/tools/OstrelTestDay" "$ROOT" "$(date +%Y%m%d)" 4 3 || exit 1
printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<DeviceInfo><Device channel="1" name="Gate" /></DeviceInfo>\r\n' \
  > "$ROOT/config/DeviceInfo.xml"
"$BUILD/bin/Ostrel" > "$OUT/ostrel-snap-export.log" 2>&1 &
PID=$!
for _ in $(seq 1 100); do xdotool search --name Ostrel > /dev/null 2>&1 && break; sleep 0.1; done
sleep 1
xdotool mousemove 342 928 click 1      # play
sleep 4
xdotool mousemove 1446 928 click 1     # snapshot
sleep 1.5
import -window root "$OUT/ostrel-snap-tip.png"
xdotool mousemove 1740 916 click 1     # the tip's picture: the viewer
sleep 1.5
import -window root "$OUT/ostrel-snap-viewer.png"
xdotool mousemove 1304 815 click 1     # the viewer's close button
sleep 0.5
xdotool mousemove 1476 928 click 1     # download
sleep 1.5
import -window root "$OUT/ostrel-export-dialog.png"
xdotool mousemove 1177 544 click 1     # "..." of the centred dialog
sleep 1.5
xdotool type --delay 20 "$DEST"; xdotool key Return
sleep 1
xdotool mousemove 1170 686 click 1     # background
sleep 2
import -window root "$OUT/ostrel-export-badge.png"
xdotool key Return                     # the completion message
sleep 0.5
xdotool mousemove 1000 928 click 3     # an empty place of the control bar: the system menu
sleep 1
import -window root "$OUT/ostrel-system-menu.png"
xdotool key Down Return                # About
sleep 1
import -window root "$OUT/ostrel-about.png"
xdotool key Return
find "$ROOT/config/replysnap" "$DEST" -type f >> "$OUT/ostrel-snap-export.log"
kill "$PID"; wait "$PID" 2> /dev/null
rm -rf "$ROOT"
