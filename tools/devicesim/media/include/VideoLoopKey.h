#pragma once

// Everything that decides the bytes of one encoded video loop; loops with equal keys are equal.

#include <compare>
#include <cstdint>

namespace DeviceSimMedia {

struct VideoLoopKey {
  uint16_t wWidth = 0;
  uint16_t wHeight = 0;
  uint8_t byFrameRate = 0;
  uint32_t dwKeyFrameInterval = 0;
  uint32_t dwLoopFrames = 0;
  uint32_t dwBitRateBps = 0;
  uint32_t dwLook = 0;

  auto operator<=>(const VideoLoopKey&) const = default;
};

}  // namespace DeviceSimMedia
