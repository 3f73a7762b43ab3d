#pragma once

// The largest rectangle of a picture's aspect ratio that fits an area, centred in it. Players use
// it to scale a picture before they present it, surfaces to place a picture whose size no longer
// matches the area after a resize. Sizes are in pixels; the result is never larger than the area
// and is 0 x 0 when either size is empty.

#include <cstdint>

namespace VideoSurfaceFit {

struct FitRect {
  int32_t iLeft = 0;
  int32_t iTop = 0;
  int32_t iWidth = 0;
  int32_t iHeight = 0;
};

// `sampleNum`/`sampleDen` is the width of one picture pixel relative to its height (1/1 for
// square pixels); values of 0 count as 1/1.
inline FitRect Fit(int32_t pictureWidth, int32_t pictureHeight, int32_t areaWidth,
                   int32_t areaHeight, int32_t sampleNum = 1, int32_t sampleDen = 1) {
  FitRect r;
  if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return r;
  if (sampleNum <= 0 || sampleDen <= 0) sampleNum = sampleDen = 1;
  // Display width of the picture in 64 bits: sizes up to 2^31 times sample ratios up to 2^31.
  const int64_t displayWidth = static_cast<int64_t>(pictureWidth) * sampleNum;
  const int64_t displayHeight = static_cast<int64_t>(pictureHeight) * sampleDen;
  // Compare areaWidth / areaHeight with displayWidth / displayHeight without division.
  if (static_cast<__int128>(areaWidth) * displayHeight <=
      static_cast<__int128>(areaHeight) * displayWidth) {
    r.iWidth = areaWidth;
    r.iHeight =
        static_cast<int32_t>(static_cast<__int128>(areaWidth) * displayHeight / displayWidth);
  } else {
    r.iHeight = areaHeight;
    r.iWidth =
        static_cast<int32_t>(static_cast<__int128>(areaHeight) * displayWidth / displayHeight);
  }
  if (r.iWidth < 1) r.iWidth = 1;
  if (r.iHeight < 1) r.iHeight = 1;
  r.iLeft = (areaWidth - r.iWidth) / 2;
  r.iTop = (areaHeight - r.iHeight) / 2;
  return r;
}

}  // namespace VideoSurfaceFit
