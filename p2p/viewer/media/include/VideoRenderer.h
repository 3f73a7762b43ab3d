#pragma once

// Drawing a pane's pictures. The player sets a renderer up for a picture size and codec, converts
// pixels when the renderer asks for it, and draws the picture's source rectangle into a
// destination rectangle of the pane's window. The renderer here presents 32-bit BGRA pictures to
// the pane's video surface (a Qt widget shows them); it takes no planar YUV, which it says with
// kRendererWantsRgb so that the player converts from then on.

#include <cstdint>
#include <vector>

extern "C" {
struct SwsContext;
}

namespace LumiraView {

struct PaneRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
  bool operator==(const PaneRect&) const = default;
};

// The picture with ratio h / w (0.75 for w 0) inside R: R's width when it is wide enough, else
// R's height; centred; integer truncation after each division.
PaneRect letterbox(int32_t w, int32_t h, const PaneRect& r);
// The smallest rectangle of ratio h / w holding R, centred on R; a negative left or top becomes 0.
PaneRect aspectCover(int32_t w, int32_t h, const PaneRect& r);

struct RendererPicture {
  bool bPlanarYuv = false;       // planes 0..2 (Y, U, V) when set, else one BGRA plane
  const uint8_t* apPlanes[3] = {nullptr, nullptr, nullptr};
  int32_t aiStrides[3] = {0, 0, 0};
  int32_t width = 0;
  int32_t height = 0;
};

constexpr int32_t kRendererWantsRgb = static_cast<int32_t>(0x88760091u);

class IVideoRenderer {
 public:
  virtual ~IVideoRenderer() = default;
  // 0; 1 failure; kRendererWantsRgb when planar YUV was wanted and cannot be drawn.
  virtual int32_t setUp(uintptr_t window, int32_t width, int32_t height, bool bYuvWanted) = 0;
  virtual int32_t draw(const RendererPicture& picture, uintptr_t window, const PaneRect& source,
                       const PaneRect& destination) = 0;
  virtual void release() = 0;
};

// Presents BGRA pictures, scaled to the destination size, to a video surface (VideoSurface.h).
class SurfaceRenderer : public IVideoRenderer {
 public:
  ~SurfaceRenderer() override;
  int32_t setUp(uintptr_t window, int32_t width, int32_t height, bool bYuvWanted) override;
  int32_t draw(const RendererPicture& picture, uintptr_t window, const PaneRect& source,
               const PaneRect& destination) override;
  void release() override;

 private:
  ::SwsContext* m_pScaler = nullptr;
  PaneRect m_lastSource;
  PaneRect m_lastDestination;
};

}  // namespace LumiraView
