#!/bin/bash
# By hand, under xvfb-run -a -s "-screen 0 1280x800x24": the virtual NVR and controlhost with the
# NVR control; logs in by keyboard, opens the configuration dialog from the tool bar, shows its
# network page and the device name's font chooser, with a screenshot of each step.
# Usage: ConfigScreens.sh [BIN_DIR] [SHOT_DIR]
top=$(cd "$(dirname "$0")/../../../.." && pwd)
bin=${1:-$top/build/bin}
shots=${2:-/tmp/nvr-config-shots}
mkdir -p "$shots"
export XDG_CONFIG_HOME=$shots/config XDG_DATA_HOME=$shots/data XDG_CACHE_HOME=$shots/cache
export ASAN_OPTIONS=detect_leaks=0
mkdir -p $XDG_CONFIG_HOME
out=$shots/dev.out
$bin/devicesim --channels 4 --type nvr --event-ms 0 --user admin:secret > $out 2>/dev/null &
dev=$!
for i in $(seq 1 100); do port=$(sed -n 's/^LISTENING \([0-9]*\)$/\1/p' $out); [ -n "$port" ] && break; sleep 0.1; done
echo "device port $port"
$bin/controlhost --register $bin/hvr/libTarsel.so
$bin/controlhost --size 1280x800 "{80D47BDF-C30F-4ef3-A95A-B2343308EBA9}" SetDevice 127.0.0.1 SetURL "http://127.0.0.1:1/Config.html" > $shots/host.out 2>&1 &
host=$!
sleep 5
win=$(xdotool search --name controlhost | head -1)
xdotool mousemove 640 300 click 1
xdotool search --sync --onlyvisible --class controlhost windowactivate 2>/dev/null
sleep 0.5
xdotool windowfocus --sync $win 2>/dev/null
xdotool type --delay 50 admin; xdotool key Tab; xdotool type --delay 50 secret; xdotool key Tab
xdotool key ctrl+a; xdotool type --delay 50 "$port"
xdotool key Tab
xdotool key shift+Tab Return
sleep 5
import -window root $shots/main.png
# The device-parameters button, first in the tool bar; the frame opens centred over the view.
xdotool mousemove 55 20 click 1
sleep 6
import -window root $shots/config-system.png
xdotool mousemove 320 185 click 1   # the Network button of the frame
sleep 2
import -window root $shots/config-network.png
xdotool mousemove 320 101 click 1   # back to System
sleep 1
xdotool mousemove 769 142 click 1   # the device name's set button: the font chooser
sleep 2
import -window root $shots/config-font.png
xdotool key Escape
sleep 1
kill -TERM $host; wait $host
kill -TERM $dev; wait $dev
