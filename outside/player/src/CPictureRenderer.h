#pragma once

#include <cstdint>
#include <memory>

#include "CPictureBufferPool.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace MP4Play {

// How a port shows its pictures; changed by the API, read by the port's thread per picture.
struct tagRenderSettings {
  int iBrightness = 8;  // 0 .. 16, 8 = as decoded
  int iContrast = 8;    // 0 .. 16, 8 = as decoded
  bool bHighQuality = false;
  // Shown part of the decoded picture; all 0 = the whole picture.
  int iCropLeft = 0;
  int iCropTop = 0;
  int iCropRight = 0;
  int iCropBottom = 0;
};

// A picture converted for a video surface: 32-bit B, G, R, X pixels in a pooled buffer.
struct tagRenderedPicture {
  CPictureBufferPool::tagBuffer* pBuffer = nullptr;  // owned until handed to the surface
  int32_t iWidth = 0;
  int32_t iHeight = 0;
  int32_t iStride = 0;
};

// Converts decoded pictures to what a video surface shows: cropped, scaled to fit the surface
// with the picture's aspect kept (sample aspect included), then brightness and contrast applied.
// Runs on the port's thread only.
class CPictureRenderer {
 public:
  CPictureRenderer();
  ~CPictureRenderer();
  CPictureRenderer(const CPictureRenderer&) = delete;
  CPictureRenderer& operator=(const CPictureRenderer&) = delete;

  // `areaWidth` x `areaHeight`: the surface's size; -1 x -1 renders at the picture's own display
  // size. On success the caller owns out.pBuffer (CPictureBufferPool::Release frees it).
  bool Render(const AVFrame* pPicture, int32_t areaWidth, int32_t areaHeight,
              const tagRenderSettings& settings, tagRenderedPicture& out);
  // Frees the scaler and the kept buffers; the next picture builds them again.
  void ReleaseCaches();

 private:
  struct tagScalerShape {
    int iSourceWidth = 0;
    int iSourceHeight = 0;
    int iSourceFormat = -1;
    int iTargetWidth = 0;
    int iTargetHeight = 0;
    int iFlags = 0;
    bool operator==(const tagScalerShape&) const = default;
  };

  SwsContext* m_pScaler = nullptr;
  tagScalerShape m_scalerShape;
  std::shared_ptr<CPictureBufferPool> m_pPool;
  // Colour settings last given to m_pScaler.
  bool m_bIsTuned = false;
  int m_iTunedRange = -1;
  int m_iTunedColorSpace = -1;
  // The brightness and contrast table and the levels it was built for.
  uint8_t m_abyLevelTable[256] = {};
  int m_iTableBrightness = -1;
  int m_iTableContrast = -1;
};

}  // namespace MP4Play
