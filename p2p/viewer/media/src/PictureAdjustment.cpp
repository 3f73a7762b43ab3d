/*
 * Applies brightness, contrast, hue and saturation in place to packed blue-green-red pixels.
 * Settings are percentages with 100 as neutral, and each neutral step is skipped. Brightness and
 * contrast work on the bytes; hue and saturation go through HSL and back, on the already changed
 * bytes.
 */
#include "PictureAdjustment.h"

#include <algorithm>
#include <cmath>

namespace LumiraView {
namespace {

// Values from 81 to 119 count as neutral, while 80 and 120 still take effect.
int32_t withDeadBand(int32_t stored) { return stored > 80 && stored < 120 ? 100 : stored; }

uint8_t clampByte(double value) { return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0)); }

void rgbToHsl(double r, double g, double b, double& h, double& s, double& l) {
  double maxValue = std::max({r, g, b}), minValue = std::min({r, g, b});
  l = (maxValue + minValue) / 2;
  if (maxValue == minValue) {
    h = s = 0;
    return;
  }
  double d = maxValue - minValue;
  s = l > 0.5 ? d / (2 - maxValue - minValue) : d / (maxValue + minValue);
  if (maxValue == r) {
    // Adding 6 keeps the hue from going negative: r 1, g 0, b 0.5 gives -0.5 + 6 = 5.5, then 0.917
    // after the division by 6.
    h = (g - b) / d + (g < b ? 6 : 0);
  } else if (maxValue == g) {
    h = (b - r) / d + 2;
  } else {
    h = (r - g) / d + 4;
  }
  h /= 6;
}

double hueToRgb(double p, double q, double t) {
  // The callers shift the hue by a third either way, so t can leave 0..1 by less than one turn.
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

void hslToRgb(double h, double s, double l, double& r, double& g, double& b) {
  if (s == 0) {
    r = g = b = l;
    return;
  }
  double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  double p = 2 * l - q;
  r = hueToRgb(p, q, h + 1.0 / 3);
  g = hueToRgb(p, q, h);
  b = hueToRgb(p, q, h - 1.0 / 3);
}

}  // namespace

void adjustRgb(int32_t bitsPerPixel, int32_t width, int32_t height, uint8_t* pPixels, const PictureSettings& settings) {
  if (pPixels == nullptr || (bitsPerPixel != 24 && bitsPerPixel != 32) || width <= 0 || height <= 0) return;
  const int32_t bytes = bitsPerPixel / 8;
  const int32_t brightness = withDeadBand(settings.brightness);
  const int32_t contrast = withDeadBand(settings.contrast);
  const int32_t hue = withDeadBand(settings.hue);
  const int32_t saturation = withDeadBand(settings.saturation);
  const double fb = brightness * 128.0 / 100, fc = contrast * 128.0 / 100;
  const double fh = hue * 128.0 / 100, fs = saturation * 128.0 / 100;
  const std::size_t count = static_cast<std::size_t>(width) * height;
  for (std::size_t i = 0; i < count; ++i) {
    // Rows follow each other without padding, and at 32 bits the fourth byte is left as it is.
    uint8_t* p = pPixels + i * bytes;
    if (brightness != 100) {
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::min(p[c] * fb / 128, 255.0));
    }
    if (contrast != 100) {
      // Contrast stretches around 128: at 150, a byte of 200 becomes 72 * 1.5 + 128 = 236, and 28
      // becomes -22, clamped to 0.
      for (int c = 0; c < 3; ++c) p[c] = clampByte((p[c] - 128) * fc / 128 + 128);
    }
    if (hue != 100 || saturation != 100) {
      double h = 0, s = 0, l = 0;
      rgbToHsl(p[2] / 255.0, p[1] / 255.0, p[0] / 255.0, h, s, l);
      // Hue is scaled, not shifted, and wraps at 1: at 150, 0.8 becomes 1.2 and then 0.2, while 0
      // stays 0.
      if (hue != 100) h = std::fmod(fh * h / 128, 1.0);
      if (saturation != 100) s = std::min(fs * s / 128, 1.0);
      double r = 0, g = 0, b = 0;
      hslToRgb(h, s, l, r, g, b);
      p[2] = clampByte(r * 255);
      p[1] = clampByte(g * 255);
      p[0] = clampByte(b * 255);
    }
  }
}

}  // namespace LumiraView
