#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace MP4Play {

// One libswscale conversion, built again only when its shape (sizes, formats, filter) changes.
// A conversion to RGB applies the picture's colour range and matrix (limited or full range,
// BT.601 or BT.709) with a full-range output; a conversion between YUV formats keeps the samples'
// range. Port's thread only.
class CScaler {
 public:
  struct tagShape {
    int iSourceWidth = 0;
    int iSourceHeight = 0;
    int iSourceFormat = -1;
    int iTargetWidth = 0;
    int iTargetHeight = 0;
    int iTargetFormat = -1;
    int iFlags = 0;
    bool operator==(const tagShape&) const = default;
  };

  CScaler() = default;
  ~CScaler() { Release(); }
  CScaler(const CScaler&) = delete;
  CScaler& operator=(const CScaler&) = delete;

  bool Convert(const tagShape& shape, bool isFullRange, bool isBt709,
               const uint8_t* const apSource[4], const int aiSourceStride[4],
               uint8_t* const apTarget[4], const int aiTargetStride[4]);
  void Release();

 private:
  SwsContext* m_pContext = nullptr;
  tagShape m_shape;
  bool m_bIsTuned = false;
  bool m_bTunedFullRange = false;
  bool m_bTunedBt709 = false;
};

}  // namespace MP4Play
