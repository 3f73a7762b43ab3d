#!/usr/bin/env bash
# Screenshots of the desktop program under a virtual display (1920 x 1080) with the virtual
# device's 64 channels in its device list: 4, 16 and 64 panes, one window enlarged, and the window
# shown again by a second start after it was minimised to the tray. Run by hand:
#   apps/desktop/ui/tests/ShellScreens.sh [BIN_DIR] [OUT_DIR]
# The buttons are clicked where the bars' layout puts them at 1920 x 1080.
channels=64
. "$(dirname "$0")/ScreensStart.sh"

xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  set -u
  bin=$1; out=$2
  "$bin/Orvane" >> "$out/orvane.log" 2>&1 &
  pid=$!
  click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }
  visible() { xdotool search --onlyvisible --name "^Orvane$" >/dev/null 2>&1; }
  sleep 25
  import -window root "$out/panes-4.png"
  click 1702 972 12; import -window root "$out/panes-16.png"      # split 16
  # The reconnect worker starts one window a second: all 64 play about 70 s after the start.
  click 1822 972 30; import -window root "$out/panes-64.png"      # split 64
  click 1612 972 8                                               # split 4
  xdotool mousemove 482 242 click --repeat 2 --delay 120 1; sleep 6
  import -window root "$out/panes-1-enlarged.png"
  xdotool mousemove 482 242 click --repeat 2 --delay 120 1; sleep 2
  visible && echo "shown before minimise" || echo "hidden before minimise"
  click 1862 1024 2                                              # minimise to the tray
  visible && echo "still shown after minimise" || echo "hidden after minimise"
  "$bin/Orvane"; echo "second start exit code $?"
  sleep 3
  visible && echo "shown after second start" || echo "hidden after second start"
  import -window root "$out/second-start.png"
  kill -TERM "$pid"; wait "$pid"; echo "Orvane exit code $?"
' shell-screens "$bin" "$out"
echo "screenshots in $out"
