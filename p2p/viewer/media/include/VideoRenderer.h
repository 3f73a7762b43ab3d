#pragma once

// Drawing a pane's pictures. The player sets a renderer up for a picture size and codec, converts
// pixels when the renderer asks for it, and draws the picture's source rectangle into a
// destination rectangle of the pane's window. The renderer here presents 32-bit BGRA pictures to
// the pane's video surface (a Qt widget shows them); it takes no planar YUV, which it says with
// kRendererWantsRgb so that the player converts from then on.

#include <cstdint>
#include <mutex>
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

// What a draw callback paints on: the BGRA picture about to be shown, which the callback may
// change in place (a pane draws its marks over the video this way).
struct DrawCanvas {
  uint8_t* pPixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
};

// callback(user value, canvas, value), after each picture and before it is shown.
using DrawCallback = void (*)(uintptr_t userValue, DrawCanvas* pCanvas, int32_t value);

// The draw callback of one renderer with its switch, under its own lock: the worker calls it
// while the pane changes it.
class DrawCallbackSlot {
 public:
  void set(uintptr_t userValue, DrawCallback callback, int32_t value, bool bScaled);
  // Pause switches the callback off, play on again; clearing forgets it and switches it on.
  void setEnabled(bool bOn);
  void clear() {
    set(0, nullptr, 0, false);
    setEnabled(true);
  }
  // True when a callback is set and drawing is enabled; bScaled then tells which canvas it wants.
  bool wanted(bool& bScaled) const;
  // Calls the callback, when one is set and enabled, on the canvas.
  void call(DrawCanvas& canvas) const;

 private:
  mutable std::mutex m_mutex;
  uintptr_t m_userValue = 0;
  DrawCallback m_callback = nullptr;
  int32_t m_value = 0;
  bool m_bScaled = false;
  bool m_bEnabled = true;
};

class IVideoRenderer {
 public:
  virtual ~IVideoRenderer() = default;
  // 0; 1 failure; kRendererWantsRgb when planar YUV was wanted and cannot be drawn.
  virtual int32_t setUp(uintptr_t window, int32_t width, int32_t height, bool bYuvWanted) = 0;
  virtual int32_t draw(const RendererPicture& picture, uintptr_t window, const PaneRect& source,
                       const PaneRect& destination) = 0;
  virtual void release() = 0;
  // The draw callback: with bScaled the callback paints on the picture at the destination's size,
  // else on the source rectangle at the picture's own size.
  DrawCallbackSlot& drawCallback() { return m_drawCallback; }

 protected:
  DrawCallbackSlot m_drawCallback;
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
  std::vector<uint8_t> m_vecCanvas;  // the source rectangle for an unscaled draw callback
  PaneRect m_lastSource;
  PaneRect m_lastDestination;
};

}  // namespace LumiraView
