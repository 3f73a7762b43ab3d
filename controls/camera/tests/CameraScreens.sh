#!/bin/bash
# By hand, under xvfb-run -a -s "-screen 0 1280x800x24": a virtual camera (model, channel count),
# a web server with its Config.html, and controlhost with the camera control; logs in with the
# preset account, then with several channels opens all, switches to layout 5, goes full screen
# by a double click and back by a right click, or with one channel opens the CIF sub stream from
# the tree; a screenshot of each step.
# Usage: CameraScreens.sh MODEL CHANNELS NAME [BIN_DIR] [SHOT_DIR]; PROMPT_AT="X Y" also hovers
# there after Open All.
top=$(cd "$(dirname "$0")/../../.." && pwd)
model=${1:-114}; channels=${2:-16}; name=${3:-camera}
bin=${4:-$top/build/bin}
shots=${5:-/tmp/camera-control-shots}
mkdir -p "$shots"
export XDG_CONFIG_HOME=$shots/config-$name XDG_DATA_HOME=$shots/data XDG_CACHE_HOME=$shots/cache
export ASAN_OPTIONS=detect_leaks=0 LANG=en_US.UTF-8
mkdir -p "$XDG_CONFIG_HOME"
out=$shots/dev-$name.out
$bin/devicesim --channels "$channels" --model "$model" --type ipc --event-ms 0 --user admin:480372 > "$out" 2>/dev/null &
dev=$!
for i in $(seq 1 100); do port=$(sed -n 's/^LISTENING \([0-9]*\)$/\1/p' "$out"); [ -n "$port" ] && break; sleep 0.1; done
mkdir -p "$shots/web-$name"; printf '[Network]\nCommandPort=%s\nMobilePort=0\n' "$port" > "$shots/web-$name/Config.html"
wport=$((18350 + model))
(cd "$shots/web-$name" && exec python3 -m http.server $wport --bind 127.0.0.1 > /dev/null 2>&1) &
web=$!
sleep 1
$bin/controlhost --register $bin/ipc/libQuillon.so > /dev/null
$bin/controlhost --size 1280x800 "{1B2DFD77-9849-47cc-93D0-A06BA50C6B9C}" SetDevice 127.0.0.1 SetURL "http://127.0.0.1:$wport" > "$shots/host-$name.out" 2>&1 &
host=$!
sleep 5
win=$(xdotool search --name controlhost | head -1)
import -window root "$shots/$name-login.png"
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key Return
sleep 5
import -window root "$shots/$name-main.png"
if [ "$channels" = 1 ]; then
  xdotool mousemove 90 104 click --repeat 2 --delay 80 1   # the CIF sub-stream item
  sleep 8
  import -window root "$shots/$name-cif.png"
else
  xdotool mousemove 30 783 click 1      # Open All
  sleep 20
  import -window root "$shots/$name-live16.png"
  if [ -n "${PROMPT_AT:-}" ]; then
    xdotool mousemove $PROMPT_AT          # a cell button: its help text in the cell's second line
    sleep 2
    import -window root "$shots/$name-prompt.png"
  fi
  xdotool mousemove 650 20 click 1      # the layout button: 4 -> 5
  sleep 3
  import -window root "$shots/$name-layout5.png"
  xdotool mousemove 400 250 click --repeat 2 --delay 80 1   # double click in the large cell
  sleep 4
  import -window root "$shots/$name-full.png"
  xdotool mousemove 640 400 click 3     # a right click leaves full screen
  sleep 3
  import -window root "$shots/$name-back.png"
fi
kill -TERM $host; wait $host
kill -TERM $dev; wait $dev
kill $web
