#pragma once

// Draws the virtual camera's picture into a YUV 4:2:0 frame: a moving stripe background and a
// bouncing box whose motion repeats with the loop (so a replay shows no jump at the loop boundary),
// a colour tint per look, and a caption with "CH" and the look number over the loop time (mm:ss.ff,
// ff the frame within the second). Cheap: a few integer operations per pixel.

#include <cstdint>

namespace DeviceSimMedia {

struct PlanarPicture {
  uint8_t* apbyPlane[3] = {};  // Y, U, V
  int anStride[3] = {};
  int nWidth = 0;  // luma size; chroma is half of it in both directions (rounded up)
  int nHeight = 0;
};

class CTestPattern {
 public:
  static void Draw(const PlanarPicture& picture, uint32_t dwLook, uint32_t dwFrame,
                   uint32_t dwLoopFrames, uint32_t dwFrameRate);
  // The tint of a look; different looks differ by a wide step of hue.
  static void LookTint(uint32_t dwLook, uint8_t& byU, uint8_t& byV);
};

}  // namespace DeviceSimMedia
