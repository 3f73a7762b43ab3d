#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace MP4Play {

// The full-range ("J") pixel formats are the plain formats with the full-range flag; the scaler
// warns about the J names, so it is given the plain name and the range separately.
inline AVPixelFormat ToPlainFormat(AVPixelFormat format, bool& isFullRange) {
  switch (format) {
    case AV_PIX_FMT_YUVJ420P:
      isFullRange = true;
      return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
      isFullRange = true;
      return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
      isFullRange = true;
      return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
      isFullRange = true;
      return AV_PIX_FMT_YUV440P;
    default:
      return format;
  }
}

}  // namespace MP4Play
