# Sourced by run.sh and the desktop shell's screen script: the virtual device as a process and a
# device list for Orvane.
#
#   start_virtual_device BIN_DIR CHANNELS   starts devicesim on 127.0.0.1 (sets device_pid, device_port)
#   stop_virtual_device                     ends it by its PID
#   write_device_list FILE IP PORT USER PASSWORD CHANNELS TYPE [FIRST_WINDOW]
#                                           the channels in windows FIRST_WINDOW (default 1) onwards
#   start_p2p_camera BIN_DIR DIRECTORY ID   starts the P2P camera p2psim on 127.0.0.1, listed as ID
#                                           in the P2P device map DIRECTORY (sets p2p_pid)
#   stop_p2p_camera                         ends it by its PID
#   add_p2p_window FILE WINDOW ID USER PASSWORD   a P2P window (device channel 0) in the list

device_pid=""
device_port=""
p2p_pid=""

# The port a started simulator prints as "LISTENING <port>" into OUT (empty when the process
# ended or printed nothing within 10 s).
listening_port() {
  local out=$1 pid=$2 port=""
  for _ in $(seq 1 100); do
    port=$(sed -n 's/^LISTENING \([0-9]*\)$/\1/p' "$out")
    [ -n "$port" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  printf '%s' "$port"
}

# Ends a started simulator by its PID.
end_process() {
  if [ -n "$1" ]; then
    kill -TERM "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}

start_virtual_device() {
  local bin=$1 channels=$2 out
  out=$(mktemp)
  "$bin/devicesim" --channels "$channels" --type nvr --event-ms 0 > "$out" &
  device_pid=$!
  device_port=$(listening_port "$out" "$device_pid")
  rm -f "$out"
  [ -n "$device_port" ]
}

stop_virtual_device() {
  end_process "$device_pid"
  device_pid=""
}

xml_text() { local s=${1//&/&amp;}; s=${s//\"/&quot;}; s=${s//</&lt;}; printf '%s' "$s"; }

write_device_list() {
  local file=$1 ip=$2 port=$3 user=$4 password=$5 channels=$6 type=$7 first=${8:-1}
  mkdir -p "$(dirname "$file")"
  {
    printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<DeviceInfo>\r\n'
    for ((i = 0; i < channels; i++)); do
      printf '\t<Device channel="%d" type="" ip="%s" name="Camera %d" cloudId="" MAC="02-00-00-00-00-01" softVersion="" userName="%s" password="%s" nPort="%s" nDevChannel="%d" nDevChannelNum="%d" nDevType="%d" />\r\n' \
        $((i + first)) "$(xml_text "$ip")" $((i + 1)) "$(xml_text "$user")" "$(xml_text "$password")" "$port" "$i" "$channels" "$type"
    done
    printf '</DeviceInfo>\r\n'
  } > "$file"
}

start_p2p_camera() {
  local bin=$1 directory=$2 id=$3 out port
  out=$(mktemp)
  VEXO_DEVICE_DIRECTORY="$directory" "$bin/p2psim" --device-id "$id" > "$out" &
  p2p_pid=$!
  port=$(listening_port "$out" "$p2p_pid")
  rm -f "$out"
  [ -n "$port" ]
}

stop_p2p_camera() {
  end_process "$p2p_pid"
  p2p_pid=""
}

# nPort 0 to 15 makes the window a P2P one: its ip is the device identifier, nPort its channel.
add_p2p_window() {
  local file=$1 window=$2 id=$3 user=$4 password=$5 rows
  rows=$(grep -v '^</DeviceInfo>' "$file")
  {
    printf '%s\n' "$rows"
    printf '\t<Device channel="%d" type="" ip="%s" name="P2P camera" cloudId="" MAC="02-00-00-00-00-02" softVersion="" userName="%s" password="%s" nPort="0" nDevChannel="0" nDevChannelNum="1" nDevType="0" />\r\n' \
      "$window" "$(xml_text "$id")" "$(xml_text "$user")" "$(xml_text "$password")"
    printf '</DeviceInfo>\r\n'
  } > "$file"
}
