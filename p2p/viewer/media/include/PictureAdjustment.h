#pragma once

// The picture adjustment of packed RGB pictures (MJPEG after conversion for the renderer).
// Settings are on the stored 0..200 scale; 81..119 counts as the neutral 100.

#include <cstdint>

namespace LumiraView {

struct PictureSettings {
  int32_t brightness = 100;
  int32_t contrast = 100;
  int32_t hue = 100;
  int32_t saturation = 100;
};

// 24- and 32-bit pixels (the first three bytes B, G, R); other depths are left unchanged.
void adjustRgb(int32_t bitsPerPixel, int32_t width, int32_t height, uint8_t* pPixels, const PictureSettings& settings);

}  // namespace LumiraView
