#pragma once

// Click-to-position of a speed dome: a rectangle dragged on the live picture becomes an absolute
// pan, tilt and zoom. The drag state is written on the window thread and read by the player's
// drawing thread (the frame around the rectangle), under a lock of its own.

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace CameraCore {

// The lens and sensor block of a positioning camera (command 113, assist 4; 36 bytes).
struct ElcSensorBlock {
  int32_t nValid = 0;
  int32_t nPan = 0;          // 1/100 degree, 0..35999
  int32_t nTilt = 0;         // 1/100 degree
  int32_t nZoom = 0;         // 0 none
  int32_t nSensorWidth = 0;  // micrometres
  int32_t nSensorHeight = 0;
  int32_t nMinFocal = 0;     // the lens base
  int32_t nMaxFocal = 0;
  int32_t nOffsetAngle = 0;  // degrees
};
static_assert(sizeof(ElcSensorBlock) == 36, "the sensor block is 36 bytes");
constexpr uint32_t kElcSensorCommand = 113;
constexpr uint32_t kElcSensorAssist = 4;

struct tagRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t nWidth = 0;
  int32_t nHeight = 0;
  bool IsEmpty() const { return nWidth <= 0 || nHeight <= 0; }
  bool operator==(const tagRect&) const = default;
};

// One absolute command for the grid: 1177 pan, 1178 tilt, 1179 zoom, value + 65535.
struct tagPositionMessage {
  int32_t nMessage = 0;
  int32_t nValue = 0;
  bool operator==(const tagPositionMessage&) const = default;
};

// The new pan, tilt and zoom of a rectangle (l, t, w, h) on a W x H picture. Empty when the lens
// base is zero (no computation can be made) or the picture or rectangle is empty. The messages
// carry only what changed; a zoom message follows the pan and tilt after a pause.
struct tagPositionResult {
  std::vector<tagPositionMessage> vecTurn;  // 1177 / 1178
  std::optional<tagPositionMessage> zoom;   // 1179, sent 1,000 ms after the turn
  int32_t nPan = 0;
  int32_t nTilt = 0;
  int32_t nZoom = 0;
};
std::optional<tagPositionResult> ComputePosition(const ElcSensorBlock& stBlock, int32_t W, int32_t H,
                                                 const tagRect& stRect);

class CPositionDrag {
 public:
  // Mouse down: dragging starts at the point.
  void Press(int32_t x, int32_t y);
  // Mouse move while dragging: the normalised rectangle; large enough above 20 x 20.
  void Move(int32_t x, int32_t y);
  // Mouse up: the rectangle when it was large enough, else empty; the drag ends either way.
  std::optional<tagRect> Release();
  bool IsDragging() const;
  // What the drawing thread frames: the rectangle while dragging, else empty.
  tagRect OverlayRect() const;
  // The player window's size, for the drawing thread's scaling to the shown picture.
  void SetViewSize(int32_t nWidth, int32_t nHeight);
  // The frame in a picture of w x h pixels (the rectangle scaled from the window); empty when not
  // dragging or the window size is unknown.
  tagRect OverlayRectIn(int32_t nWidth, int32_t nHeight) const;

 private:
  mutable std::mutex m_lock;
  bool m_bDragging = false;
  bool m_bLargeEnough = false;
  int32_t m_nStartX = 0;
  int32_t m_nStartY = 0;
  tagRect m_stRect;
  int32_t m_nViewWidth = 0;
  int32_t m_nViewHeight = 0;
};

// Draws a one-pixel black frame into 32-bit pixels (B, G, R, X rows of nStride bytes), clipped
// to the picture.
void DrawFrame(uint8_t* pPixels, int32_t nWidth, int32_t nHeight, int32_t nStride, const tagRect& stRect);
// What a live cell's draw callback does with each shown picture: the drag's frame, scaled to the
// picture, drawn into it (nothing while no drag runs). Any thread.
void DrawDragOnPicture(const CPositionDrag& drag, uint8_t* pPixels, int32_t nWidth, int32_t nHeight, int32_t nStride);

}  // namespace CameraCore
