#!/usr/bin/env bash
# Screenshots of the settings dialog under a virtual display (1920 x 1080), with the virtual
# device's four channels in windows 1 to 4: the program starts on a new data root and asks for
# the program account first; once it is set the settings button opens the dialog, and each tab is shot; then a record plan is painted
# in the plan editor and saved, and a motion linkage is made through both editor steps (the
# second read from the device, with its live preview and the area grid). Run by hand:
#   apps/desktop/setup/tests/SetupScreens.sh [BIN_DIR] [OUT_DIR]
# The buttons, tabs and cells are clicked where the layouts put them at 1920 x 1080.
channels=4
. "$(dirname "$0")/../../ui/tests/ScreensStart.sh"
cp "$bin/config/Config.xml" "$root/config/Config.xml"

xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  set -u
  bin=$1; out=$2; root=$3
  "$bin/Orvane" >> "$out/setup.log" 2>&1 &
  pid=$!
  click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }
  drag() {  # button, then points: press at the first, release at the last
    local button=$1; shift
    xdotool mousemove $1 $2 mousedown "$button"; shift 2; sleep 0.3
    while [ $# -gt 0 ]; do xdotool mousemove $1 $2; sleep 0.2; shift 2; done
    xdotool mouseup "$button"; sleep 0.5
  }
  shot() { import -window root "$out/$1.png"; [ -z "${2:-}" ] || convert "$out/$1.png" -crop "$2" "$out/$1.png"; }
  sleep 8
  # A new data root: the program asks for the account at once (user admin, the password twice).
  shot setup-account
  eval "$screens_account"                            # the account is set and the program unlocked
  shot setup-main
  click 843 1019 3                                   # the settings button
  shot setup-parameters
  tab=1
  for x in 752 842 916; do                           # the other three tabs
    click $x 347 2
    shot setup-tab-$tab
    tab=$((tab + 1))
  done
  dialog=720x510+600+285
  step=560x530+680+275
  # The record plan editor: clear Sunday to Wednesday 00:00-05:59 and Wednesday to Friday
  # 15:30-21:59, paint Sunday and Monday 00:00-02:59 again, for cameras 1 and 3.
  click 752 347 1
  click 647 374 2                                    # Edit: the editor
  drag 1 773 411 800 450 850 500 892 552
  drag 1 1100 550 1200 600 1230 640
  click 1299 464 0.5                                 # the timed-recording legend: the record pen
  drag 1 775 430 800 470 830 490
  click 574 420 0.3; click 574 456 0.3               # cameras 1 and 3
  shot setup-plan-editor 900x440+508+318
  click 1173 723 2                                   # OK
  shot setup-plan-page "$dialog"
  # A linkage: camera 3, 30 s, then the area step (detection off on the device: Middle, OK);
  # edited again, the area step shows the preview under the area grid.
  click 821 347 1
  click 647 374 2                                    # Edit: the record step
  click 758 404 0.5; click 716 698 0.3
  xdotool mousemove 908 698 click --repeat 3 1; xdotool key ctrl+a; xdotool type 30; sleep 0.5
  shot setup-link-record "$step"
  click 1084 772 3                                   # Next: the area step
  click 878 350 0.5; xdotool key Down Down Return; sleep 0.5
  click 1075 772 2                                   # OK
  shot setup-link-page "$dialog"
  click 619 414 0.5; click 647 374 2; click 1084 772 4
  drag 3 760 420 850 500 1000 600                    # the right button clears cells
  shot setup-link-area "$step"
  popup=$(xdotool search --onlyvisible --class Orvane | while read -r w; do
    xdotool getwindowgeometry "$w" | grep -q "Geometry: 500x375" && echo "$w"; done | head -1)
  if [ -n "$popup" ]; then                           # the preview under the grid (no compositor
    xdotool windowunmap "$popup"; sleep 1.5          # here to blend them)
    shot setup-link-preview "$step"
    xdotool windowmap "$popup"; sleep 0.5
  fi
  click 1174 773 1                                   # Cancel
  kill -TERM "$pid"; sleep 2; kill -KILL "$pid" 2>/dev/null; wait "$pid"
  cat "$root/config/RecordTimeInfo.xml" "$root/config/MotionRecordInfo.xml" 2>/dev/null || true
' setup-screens "$bin" "$out" "$root"
echo "screenshots in $out"
