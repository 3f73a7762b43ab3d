#!/bin/bash
# By hand: Ostrel under Xvfb on a recorded day of 16 channels, driven by xdotool (all channels,
# 16 panes, play, one speed step, a seek by double click on the time bar, zoom), with screenshots
# in <build>/screens. Run as: xvfb-run -a -s "-screen 0 1920x1080x24" OstrelScreens.sh <build>
# (any screen size: the clicks follow the maximised window's layout).
set -u
BUILD=$(cd "${1:-build}" && pwd)
OUT="$BUILD/screens"
ROOT=$(mktemp -d)
mkdir -p "$OUT"
export KESTO_DATA_ROOT="$ROOT" XDG_RUNTIME_DIR="$ROOT" ASAN_OPTIONS=detect_leaks=0
"$BUILD/tools/OstrelTestDay" "$ROOT" "$(date +%Y%m%d)" 16 3 || exit 1
"$BUILD/bin/Ostrel" > "$OUT/ostrel.log" 2>&1 &
PID=$!
for _ in $(seq 1 100); do xdotool search --name Ostrel > /dev/null 2>&1 && break; sleep 0.1; done
sleep 3                                          # the first paint under the sanitizers
read -r W H < <(xdotool getdisplaygeometry)
BAR_X=330 BAR_W=$((W - 354)) BAR_Y=$((H - 100)) PANEL_Y=$((H - 152))
import -window root "$OUT/ostrel-start.png"
xdotool mousemove 245 $((H - 112)) click 1      # all channels
xdotool mousemove $((W - 226)) $PANEL_Y click 1 # 16 panes
xdotool mousemove 342 $PANEL_Y click 1          # play
sleep 4
import -window root "$OUT/ostrel-16-playing.png"
xdotool mousemove 548 $PANEL_Y click 1          # faster: 2X
sleep 2
import -window root "$OUT/ostrel-2x.png"
# Zoom in around 10:02:17 (the wheel keeps the time under the pointer in place), then seek by a
# double click a few pixels to the right (about 10:02:37, where all 16 channels record).
X=$((BAR_X + (10 * 3600 + 160) * BAR_W / (24 * 3600)))
xdotool mousemove $X $BAR_Y
for _ in $(seq 1 25); do xdotool click 4; done
xdotool mousemove $((X + 4)) $BAR_Y click --repeat 2 --delay 80 1
sleep 3
import -window root "$OUT/ostrel-16-after-seek.png"
xdotool mousemove 960 500                        # off the bar: the label shows the clock
sleep 2
import -window root "$OUT/ostrel-spans-cursor.png"
# The ratio menu on a playing pane (pane 0 at the top left), then keep the ratio for all panes.
xdotool mousemove 200 120 click 3
sleep 1
import -window root "$OUT/ostrel-ratio-menu.png"
xdotool key Down Right Down Return              # first sub-menu (all windows), second item
sleep 2
import -window root "$OUT/ostrel-keep-ratio.png"
sleep 3
import -window root "$OUT/ostrel-keep-ratio-later.png"
"$BUILD/bin/Ostrel"; echo "second start exit code $?" >> "$OUT/ostrel.log"
kill "$PID"; wait "$PID" 2> /dev/null
rm -rf "$ROOT"
