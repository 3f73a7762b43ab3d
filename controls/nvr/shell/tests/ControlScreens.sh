#!/bin/bash
# By hand, under xvfb-run -a -s "-screen 0 1280x800x24": the virtual NVR with 16 channels and
# controlhost with the NVR control; logs in by keyboard, opens all channels, takes a snapshot and
# chooses layout 5, with a screenshot of each step. Usage: ControlScreens.sh [BIN_DIR] [SHOT_DIR]
top=$(cd "$(dirname "$0")/../../../.." && pwd)
bin=${1:-$top/build/bin}
shots=${2:-/tmp/nvr-control-shots}
mkdir -p "$shots"
export XDG_CONFIG_HOME=$shots/config XDG_DATA_HOME=$shots/data XDG_CACHE_HOME=$shots/cache
export ASAN_OPTIONS=detect_leaks=0
mkdir -p $XDG_CONFIG_HOME
out=$shots/dev.out
$bin/devicesim --channels 16 --type nvr --event-ms 0 --user admin:secret > $out 2>/dev/null &
dev=$!
for i in $(seq 1 100); do port=$(sed -n 's/^LISTENING \([0-9]*\)$/\1/p' $out); [ -n "$port" ] && break; sleep 0.1; done
echo "device port $port"
$bin/controlhost --register $bin/hvr/libTarsel.so
$bin/controlhost --size 1280x800 "{80D47BDF-C30F-4ef3-A95A-B2343308EBA9}" SetDevice 127.0.0.1 SetURL "http://127.0.0.1:1/Config.html" > $shots/host.out 2>&1 &
host=$!
sleep 4
win=$(xdotool search --name controlhost | head -1); echo "window $win"
import -window root $shots/login.png
xdotool mousemove 640 300 click 1
# Focus the user field through Tab order from the window.
xdotool search --sync --onlyvisible --class controlhost windowactivate 2>/dev/null
sleep 0.5
xdotool windowfocus --sync $win 2>/dev/null
xdotool type --delay 50 admin; xdotool key Tab; xdotool type --delay 50 secret; xdotool key Tab
xdotool key ctrl+a; xdotool type --delay 50 "$port"
xdotool key Tab
import -window root $shots/typed.png
xdotool key shift+Tab Return
sleep 4
import -window root $shots/main.png
# Open all: the button at the bottom left under the tree.
xdotool mousemove 30 785 click 1
sleep 20
import -window root $shots/live16.png
xdotool mousemove 337 237 click 1   # snapshot of cell 0
sleep 3
import -window root $shots/snapshot.png
xdotool key Escape
sleep 1
xdotool mousemove 259 20 click 1   # layout 5 (the "8" button)
sleep 3
import -window root $shots/layout5.png
kill -TERM $host; wait $host
kill -TERM $dev; wait $dev
