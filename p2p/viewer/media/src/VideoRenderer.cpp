/*
 * Draws BGRA pictures on a window surface. A source rectangle is scaled by swscale into a new
 * pixel buffer, which goes to the surface along with the function that frees it. A mutex-guarded
 * slot holds a user callback that paints either on a copy of the source before scaling or on the
 * scaled pixels. The scaler is kept between draws and rebuilt when either rectangle changes. Two
 * helpers place a picture of given proportions inside or over a pane.
 */
#include "VideoRenderer.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libswscale/swscale.h>
}

#include "VideoSurface.h"

namespace LumiraView {

// Fits the picture's shape inside r and centres it. 1920x1080 in a 400x400 pane: ratio 0.5625 is
// not above 1, so the height is 225, top moves down by 175 / 2 = 87 and bottom is top + 225. A
// picture width of 0 counts as 4:3.
PaneRect letterbox(int32_t w, int32_t h, const PaneRect& r) {
  double ratio = w == 0 ? 0.75 : static_cast<double>(h) / w;
  PaneRect out = r;
  int32_t rw = r.width(), rh = r.height();
  if (rw != 0 && ratio <= static_cast<double>(rh) / rw) {
    int32_t height = static_cast<int32_t>(rw * ratio);
    out.top = r.top + (rh - height) / 2;
    out.bottom = out.top + height;
  } else {
    // A ratio of 0 can get here when rw is 0, so the division needs its own guard.
    int32_t width = ratio == 0 ? rw : static_cast<int32_t>(rh / ratio);
    out.left = r.left + (rw - width) / 2;
    out.right = out.left + width;
  }
  return out;
}

// Covers r completely and lets the longer side stick out. 1920x1080 over 400x400: 1 is not below
// 0.5625, so the width becomes 400 / 0.5625 = 711 and left is r.left - 155.
PaneRect aspectCover(int32_t w, int32_t h, const PaneRect& r) {
  double ratio = w == 0 ? 0.75 : static_cast<double>(h) / w;
  int32_t rw = r.width(), rh = r.height();
  int32_t width = rw, height = rh;
  if (rw != 0 && static_cast<double>(rh) / rw < ratio) {
    height = static_cast<int32_t>(rw * ratio);
  } else if (ratio != 0) {
    width = static_cast<int32_t>(rh / ratio);
  }
  PaneRect out;
  // Clamping shifts the rectangle instead of cutting it: with r.left at 0 the example spans 0 to
  // 711, no longer centred.
  out.left = std::max(0, r.left - (width - rw) / 2);
  out.top = std::max(0, r.top - (height - rh) / 2);
  out.right = out.left + width;
  out.bottom = out.top + height;
  return out;
}

void DrawCallbackSlot::set(uintptr_t userValue, DrawCallback callback, int32_t value, bool bScaled) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_userValue = userValue;
  m_callback = callback;
  m_value = value;
  m_bScaled = bScaled;
}

void DrawCallbackSlot::setEnabled(bool bOn) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bEnabled = bOn;
}

bool DrawCallbackSlot::wanted(bool& bScaled) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  bScaled = m_bScaled;
  return m_bEnabled && m_callback != nullptr;
}

void DrawCallbackSlot::call(DrawCanvas& canvas) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Tested again because the slot may have changed since wanted() answered. The lock is held
  // during the callback, so once setEnabled(false) returns no callback is running.
  if (m_bEnabled && m_callback != nullptr) m_callback(m_userValue, &canvas, m_value);
}

SurfaceRenderer::~SurfaceRenderer() { release(); }

int32_t SurfaceRenderer::setUp(uintptr_t window, int32_t width, int32_t height, bool bYuvWanted) {
  if (!VideoSurface_IsValid(window) || width <= 0 || height <= 0) return 1;
  // The surface shows BGRA only: the player converts.
  if (bYuvWanted) return kRendererWantsRgb;
  return 0;
}

void SurfaceRenderer::release() {
  sws_freeContext(m_pScaler);
  m_pScaler = nullptr;
  m_lastSource = {};
  m_lastDestination = {};
}

namespace {

void freeFrame(void* pOpaque) { delete static_cast<std::vector<uint8_t>*>(pOpaque); }

}  // namespace

int32_t SurfaceRenderer::draw(const RendererPicture& picture, uintptr_t window, const PaneRect& source,
                              const PaneRect& destination) {
  if (picture.bPlanarYuv) return kRendererWantsRgb;
  if (picture.apPlanes[0] == nullptr || source.width() <= 0 || source.height() <= 0 || destination.width() <= 0 ||
      destination.height() <= 0 || source.right > picture.width || source.bottom > picture.height ||
      source.left < 0 || source.top < 0) {
    return 1;
  }
  const int32_t dw = destination.width(), dh = destination.height();
  // A swscale context is tied to its sizes. A null one is tried again on the next draw, even with
  // the same rectangles.
  if (!(source == m_lastSource) || !(destination == m_lastDestination) || m_pScaler == nullptr) {
    sws_freeContext(m_pScaler);
    m_pScaler = sws_getContext(source.width(), source.height(), AV_PIX_FMT_BGRA, dw, dh, AV_PIX_FMT_BGRA,
                               SWS_BICUBIC, nullptr, nullptr, nullptr);
    m_lastSource = source;
    m_lastDestination = destination;
  }
  if (m_pScaler == nullptr) return 1;
  bool bScaledCanvas = false;
  const bool bCallback = m_drawCallback.wanted(bScaledCanvas);
  // The surface takes over this buffer through freeFrame, so no return may come between here and
  // the present call.
  auto* pPixels = new std::vector<uint8_t>(static_cast<std::size_t>(dw) * dh * 4);
  const uint8_t* apSource[1] = {picture.apPlanes[0] + static_cast<std::ptrdiff_t>(source.top) * picture.aiStrides[0] +
                                source.left * 4};
  int aiSourceStride[1] = {picture.aiStrides[0]};
  if (bCallback && !bScaledCanvas) {
    // The callback paints on a copy of the source rectangle, which is then scaled: the player's
    // picture stays as decoded for snapshots and redraws.
    const int32_t sw = source.width(), sh = source.height();
    m_vecCanvas.resize(static_cast<std::size_t>(sw) * sh * 4);
    for (int32_t row = 0; row < sh; ++row) {
      std::memcpy(m_vecCanvas.data() + static_cast<std::size_t>(row) * sw * 4,
                  apSource[0] + static_cast<std::ptrdiff_t>(row) * aiSourceStride[0], static_cast<std::size_t>(sw) * 4);
    }
    DrawCanvas canvas{m_vecCanvas.data(), sw, sh, sw * 4};
    m_drawCallback.call(canvas);
    apSource[0] = m_vecCanvas.data();
    // The canvas rows are packed, so the stride has to change together with the pointer.
    aiSourceStride[0] = sw * 4;
  }
  uint8_t* apTarget[1] = {pPixels->data()};
  const int aiTargetStride[1] = {dw * 4};
  sws_scale(m_pScaler, apSource, aiSourceStride, 0, source.height(), apTarget, aiTargetStride);
  if (bCallback && bScaledCanvas) {
    DrawCanvas canvas{pPixels->data(), dw, dh, dw * 4};
    m_drawCallback.call(canvas);
  }
  VideoSurfaceFrame frame{pPixels->data(), dw, dh, dw * 4, &freeFrame, pPixels};
  // The surface releases the picture in every case, also when it refuses it.
  return VideoSurface_Present(window, &frame) == 1 ? 0 : 1;
}

}  // namespace LumiraView
