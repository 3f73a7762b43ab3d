#!/usr/bin/env bash
# Makes the H.264 streams that the type-1 decoder is checked on, and FFmpeg's MD5 of every picture
# of each, in a folder of the build tree. Usage: h264-streams.sh FOLDER NAME...
#
# Each NAME gives FOLDER/NAME.264 (Annex B, made with libx264 from FFmpeg's test picture) and
# FOLDER/NAME.framemd5, FFmpeg's decoding of it with the cropping ignored, one picture a line. A
# stream already made is kept. Runs of the script wait for each other, so test programs that run
# at the same time can ask for the same streams.
set -euo pipefail
folder=$1
shift
mkdir -p "$folder"
exec 9>"$folder/.lock"
flock 9

# The baseline settings the decoder is made for: one reference, no B pictures, no weighted
# prediction, one slice.
one="ref=1:bframes=0:weightp=0:slices=1"

# NAME -> size, pictures, profile, x264 parameters and an optional filter of the source.
row() {
  case $1 in
    qcif-qp26)              echo "176x144 30 baseline $one:qp=26" ;;
    cif-qp10)               echo "352x288 8 baseline $one:qp=10" ;;
    d1-qp26)                echo "704x576 6 baseline $one:qp=26" ;;
    crop-640x360)           echo "640x360 6 baseline $one:qp=26" ;;
    qcif-qp40)              echo "176x144 20 baseline $one:qp=40" ;;
    qcif-qp51)              echo "176x144 20 baseline $one:qp=51" ;;
    # Rate control with adaptive quantisation: a QP of its own for many macroblocks.
    qcif-rate-control)      echo "176x144 30 baseline $one:bitrate=150:vbv-maxrate=150:vbv-bufsize=100" ;;
    cif-crf)                echo "352x288 10 baseline $one" ;;
    qcif-deblock-off)       echo "176x144 20 baseline $one:no-deblock=1" ;;
    qcif-deblock-offsets)   echo "176x144 20 baseline $one:deblock=-3,2" ;;
    qcif-deblock-high)      echo "176x144 20 baseline $one:deblock=6,6:qp=36" ;;
    qcif-intra-only)        echo "176x144 10 baseline $one:keyint=1" ;;
    qcif-gop300)            echo "176x144 300 baseline $one:keyint=300:min-keyint=300" ;;
    # An IDR picture every 10 pictures and no other I pictures.
    qcif-keyint10)          echo "176x144 20 baseline $one:qp=26:keyint=10:min-keyint=10:scenecut=0" ;;
    qcif-partitions-all)    echo "176x144 20 baseline $one:partitions=all:subme=7" ;;
    qcif-partitions-none)   echo "176x144 20 baseline $one:partitions=none" ;;
    qcif-constrained-intra) echo "176x144 20 baseline $one:constrained-intra=1:keyint=10" ;;
    cif-chroma-qp-offset)   echo "352x288 8 baseline $one:chroma-qp-offset=5:qp=30" ;;
    qcif-chroma-qp-negative) echo "176x144 20 baseline $one:chroma-qp-offset=-7:qp=30:psy=0" ;;
    # The view moves 20 and 14 samples a picture over a larger scene, so that vectors at the
    # right and bottom edges point beyond the picture's border.
    qcif-fast-pan)          echo "176x144 20 baseline $one:qp=26:merange=32:me=umh crop=176:144:x=n*20:y=n*14" ;;
    # What the decoder refuses.
    refuse-slices4)         echo "176x144 6 baseline ref=1:bframes=0:weightp=0:slices=4" ;;
    refuse-cabac)           echo "176x144 6 main ref=1:bframes=0:weightp=0:cabac=1" ;;
    refuse-bframes)         echo "176x144 12 main ref=1:bframes=2:b-pyramid=none:weightp=0:weightb=0:cabac=0" ;;
    refuse-ref2)            echo "176x144 12 baseline ref=2:bframes=0:weightp=0:slices=1" ;;
    # For the benchmark.
    bench-d1)               echo "704x576 1500 baseline $one" ;;
    bench-cif)              echo "352x288 1500 baseline $one" ;;
    *) echo "unknown stream $1" >&2; return 1 ;;
  esac
}

for name in "$@"; do
  stream="$folder/$name.264"
  md5="$folder/$name.framemd5"
  if [ -s "$stream" ] && [ -s "$md5" ]; then
    continue
  fi
  read -r size pictures profile parameters filter < <(row "$name")
  source="testsrc2=size=$size:rate=25"
  if [ -n "${filter:-}" ]; then
    source="testsrc2=size=704x576:rate=25,$filter"
  fi
  ffmpeg -v error -y -f lavfi -i "$source" -frames:v "$pictures" -pix_fmt yuv420p \
    -c:v libx264 -profile:v "$profile" -x264-params "$parameters" -f h264 "$stream.part"
  ffmpeg -v error -threads 1 -flags2 +ignorecrop -i "$stream.part" -f framemd5 -pix_fmt yuv420p \
    "$md5.part"
  mv "$stream.part" "$stream"
  mv "$md5.part" "$md5"
done
