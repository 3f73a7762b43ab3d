#include "CScaler.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace MP4Play {

void CScaler::Release() {
  sws_freeContext(m_pContext);
  m_pContext = nullptr;
  m_bIsTuned = false;
}

bool CScaler::Convert(const tagShape& shape, bool isFullRange, bool isBt709,
                      const uint8_t* const apSource[4], const int aiSourceStride[4],
                      uint8_t* const apTarget[4], const int aiTargetStride[4]) {
  if (m_pContext == nullptr || !(shape == m_shape)) {
    Release();
    m_pContext = sws_getContext(
        shape.iSourceWidth, shape.iSourceHeight, static_cast<AVPixelFormat>(shape.iSourceFormat),
        shape.iTargetWidth, shape.iTargetHeight, static_cast<AVPixelFormat>(shape.iTargetFormat),
        shape.iFlags, nullptr, nullptr, nullptr);
    m_shape = shape;
    if (m_pContext == nullptr) return false;
  }
  const AVPixFmtDescriptor* pTarget =
      av_pix_fmt_desc_get(static_cast<AVPixelFormat>(shape.iTargetFormat));
  const bool isToRgb = pTarget != nullptr && (pTarget->flags & AV_PIX_FMT_FLAG_RGB) != 0;
  // Only a conversion to RGB is told the range: scaling between YUV formats must keep the
  // samples as they are (the conversion to RGB after it applies the range).
  if (isToRgb && (!m_bIsTuned || m_bTunedFullRange != isFullRange || m_bTunedBt709 != isBt709)) {
    const int* pCoefficients = sws_getCoefficients(isBt709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT);
    sws_setColorspaceDetails(m_pContext, pCoefficients, isFullRange ? 1 : 0, pCoefficients, 1, 0,
                             1 << 16, 1 << 16);
    m_bIsTuned = true;
    m_bTunedFullRange = isFullRange;
    m_bTunedBt709 = isBt709;
  }
  const int lines = sws_scale(m_pContext, apSource, aiSourceStride, 0, shape.iSourceHeight,
                              apTarget, aiTargetStride);
  return lines == shape.iTargetHeight;
}

}  // namespace MP4Play
