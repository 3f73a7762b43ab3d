/*
 * Runs one pixel through adjustRgb in place and compares all four bytes, so the fourth byte, 9,
 * has to survive the 32-bit cases. Settings stand in the order brightness, contrast, hue,
 * saturation, with 100 as neutral.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <vector>

#include "PictureAdjustment.h"

using namespace LumiraView;

TEST(RgbAdjustment, SettingsOnTheStoredScale) {
  // One BGRA pixel: B 40, G 100, R 200.
  const struct {
    const char* pszName;
    PictureSettings settings;
    std::vector<uint8_t> vecExpected;
  } kCases[] = {
      {"Neutral", {}, {40, 100, 200, 9}},
      {"BrightnessInsideTheDeadBand", {110, 100, 100, 100}, {40, 100, 200, 9}},
      {"Brightness150", {150, 100, 100, 100}, {60, 150, 255, 9}},
      {"Brightness50", {50, 100, 100, 100}, {20, 50, 100, 9}},
      {"Contrast150", {100, 150, 100, 100}, {0, 86, 236, 9}},  // (c - 128) x 1.5 + 128
      {"SaturationZeroIsGrey", {100, 100, 100, 0}, {120, 120, 120, 9}},
  };
  for (const auto& c : kCases) {
    std::vector<uint8_t> vecPixel = {40, 100, 200, 9};
    // Brightness 150 scales by 1.5 and clips at the top: 200 becomes 300, limited to 255. Contrast
    // 150 clips at the bottom: (40 - 128) x 1.5 + 128 = -4 becomes 0.
    adjustRgb(32, 1, 1, vecPixel.data(), c.settings);
    EXPECT_EQ(c.vecExpected, vecPixel) << c.pszName;
  }
  // 16-bit pictures are left alone; a hue change keeps the lightness.
  std::vector<uint8_t> vecPixel = {40, 100, 200, 9};
  adjustRgb(16, 1, 1, vecPixel.data(), {150, 150, 150, 150});
  EXPECT_EQ((std::vector<uint8_t>{40, 100, 200, 9}), vecPixel);
  adjustRgb(24, 1, 1, vecPixel.data(), {100, 100, 150, 100});
  EXPECT_NE((std::vector<uint8_t>{40, 100, 200, 9}), vecPixel);
  const int iMax = std::max({vecPixel[0], vecPixel[1], vecPixel[2]});
  const int iMin = std::min({vecPixel[0], vecPixel[1], vecPixel[2]});
  // Lightness is (max + min) / 2, here (200 + 40) / 2 = 120; one step of rounding is allowed.
  EXPECT_NEAR(120, (iMax + iMin) / 2.0, 1.0);
}
