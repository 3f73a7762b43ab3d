#!/usr/bin/env bash
# The one list of Debian packages that building, running and testing the suite need.
# Installs only what is missing; both README commands and CI call it.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev lld
  # libraries the suite calls
  libtinyxml-dev gsoap libgsoap-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
  libjpeg62-turbo-dev libfaad-dev
  # AMR-NB encoding of the viewer's audio codecs (mode 3)
  libopencore-amrnb-dev
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  libboost-all-dev libasound2-dev libssl-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
  # a font with the Chinese characters of the suite's own texts (the ONVIF address dialog)
  fonts-wqy-microhei
  # the desktop program run under a virtual display: screenshots and mouse clicks
  xvfb xauth imagemagick xdotool
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  ffmpeg iproute2 python3 python3-gi libspandsp-dev libbcg729-dev
  # an ONVIF client nobody here wrote (the library behind onvif-tools) checks the virtual ONVIF
  # device; libxml2's headers for building its requests
  libonvif-dev libxml2-dev
  # the NVR calendar's Easter dates are checked against dateutil's
  python3-dateutil
  # an X server without a screen, for looking at the windows (xvfb-run)
  xvfb
  # the AAC decoder program that checks talk-back audio beside ffmpeg
  faad
  # the record player's snapshot test reads its BMP with PIL beside ffprobe
  python3-pil
  # a private session bus for the snapshot viewer's file-manager call
  dbus-daemon
  # xmllint checks the NVR control's language files
  libxml2-utils
  # localedef's sources: the configuration tests build a comma-decimal locale of their own
  locales
  # the RTSP server used as a real peer in tests
  gstreamer1.0-rtsp gir1.2-gst-rtsp-server-1.0 gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly gstreamer1.0-plugins-bad
  gstreamer1.0-libav gstreamer1.0-tools gstreamer1.0-x
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
