/*
 * Turns a rectangle dragged on the picture into pan, tilt and zoom targets and draws that
 * rectangle while the drag lasts. CPositionDrag gathers Press, Move and Release in view pixels
 * under a mutex, so the drawing side can read it from another thread. ComputePosition keeps no
 * state: it combines the rectangle with the camera's sensor block and yields messages only for
 * values that change. For drawing, the rectangle is scaled from the view to the picture, which
 * needs an earlier SetViewSize with positive sizes.
 */
#include "CClickToPosition.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "DebugLogMessage.h"

namespace CameraCore {

namespace {
constexpr int32_t kFullTurn = 36000;
constexpr int32_t kValueBias = 65535;
constexpr int32_t kMinDrag = 20;

// The offset's share of the span, set against the lens length, is the tangent of the angle; the
// result is in hundredths of a degree, cut towards zero. Span 1000, an offset of half the size and
// lens 500 give atan(500/500), about 4500.
int32_t AngleStep(double dSpan, int32_t nOffset, int32_t nSize, int32_t nLens) {
  // A whole turn is 2 pi exactly (not 6.28), so a step of half the picture stays on the mark.
  const double dAngle = std::atan2(dSpan * nOffset / nSize, static_cast<double>(nLens));
  return static_cast<int32_t>(std::trunc(dAngle * kFullTurn / (2.0 * std::numbers::pi))) % kFullTurn;
}
}  // namespace

std::optional<tagPositionResult> ComputePosition(const ElcSensorBlock& stBlock, int32_t W, int32_t H,
                                                 const tagRect& stRect) {
  if (W <= 0 || H <= 0 || stRect.IsEmpty()) return std::nullopt;
  // A block without a lens base cannot be turned into angles: the move is refused.
  if (stBlock.nMinFocal <= 0) {
    NVR_DEBUG_LOG << "click-to-position refused: the camera names no lens base";
    return std::nullopt;
  }
  const int32_t w = stRect.nWidth;
  const int32_t h = stRect.nHeight;
  // The smaller ratio is taken so that the whole rectangle still fits. A 200 x 200 rectangle in an
  // 800 x 600 view has ratios 4 and 3; 3 is used and squared to 9.
  float fRatio = std::min(static_cast<float>(W) / static_cast<float>(w), static_cast<float>(H) / static_cast<float>(h));
  int64_t nZoom = static_cast<int64_t>(fRatio * fRatio);
  if (stBlock.nZoom != 0) nZoom *= stBlock.nZoom;
  const int64_t nLimit = stBlock.nMaxFocal / stBlock.nMinFocal;
  // The limit is a whole-number quotient; the division relies on the check above that nMinFocal is
  // positive.
  nZoom = std::min(nZoom, nLimit);
  int64_t nLens = stBlock.nMinFocal;
  if (stBlock.nZoom != 0) nLens *= (stBlock.nZoom + 1);
  // Both offsets run from the view's centre to the rectangle's. In a view 800 wide, x 500 and
  // width 200 give 500 + 100 - 400 = 200 to the right. dy is turned round because y grows
  // downwards, so it is positive above the centre.
  const int32_t dx = stRect.x + w / 2 - W / 2;
  const int32_t dy = H / 2 - h / 2 - stRect.y;
  const int32_t nPanStep = AngleStep(stBlock.nSensorWidth, dx, W, static_cast<int32_t>(nLens));
  const int32_t nTiltStep = AngleStep(stBlock.nSensorHeight, dy, H, static_cast<int32_t>(nLens));
  tagPositionResult stResult;
  // The added turn keeps a step below zero in range: pan 100 with step -300 becomes 35800.
  stResult.nPan = (stBlock.nPan + nPanStep + kFullTurn) % kFullTurn;
  int32_t nTilt = (stBlock.nTilt + nTiltStep + kFullTurn) % kFullTurn;
  if (nTilt < 0) nTilt += kFullTurn;
  // The dome looks down only: tilts above the horizon fold onto its edges.
  if (nTilt > 0 && nTilt < 9000) {
    // 4000 ends at 35999 and 20000 at 27000, while 0 and 27000 to 35999 pass unchanged.
    nTilt = 35999;
  } else if (nTilt >= 9000 && nTilt <= 26999) {
    nTilt = 27000;
  }
  stResult.nTilt = nTilt;
  stResult.nZoom = static_cast<int32_t>(nZoom);
  NVR_DEBUG_LOG << "!!!!org zoom: " << stBlock.nZoom << " org tilt: " << stBlock.nTilt
                << " and count tilt is " << nTiltStep;
  NVR_DEBUG_LOG << "+++++++++++++++++pan: " << stResult.nPan << ", tilt: " << stResult.nTilt;
  // Unchanged values produce no message. Pan and tilt go into vecTurn and zoom is kept apart, so
  // the caller can tell turning from zooming.
  if (stResult.nPan != stBlock.nPan) stResult.vecTurn.push_back({1177, stResult.nPan + kValueBias});
  if (stResult.nTilt != stBlock.nTilt) stResult.vecTurn.push_back({1178, stResult.nTilt + kValueBias});
  if (stResult.nZoom != stBlock.nZoom) stResult.zoom = tagPositionMessage{1179, stResult.nZoom + kValueBias};
  return stResult;
}

void CPositionDrag::Press(int32_t x, int32_t y) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_bDragging = true;
  m_bLargeEnough = false;
  m_nStartX = x;
  m_nStartY = y;
  m_stRect = {};
}

void CPositionDrag::Move(int32_t x, int32_t y) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bDragging) return;
  // Normalised, so a drag in any direction works: from (100, 100) to (60, 70) gives x 60, y 70,
  // width 40, height 30.
  m_stRect = {std::min(x, m_nStartX), std::min(y, m_nStartY), std::abs(x - m_nStartX), std::abs(y - m_nStartY)};
  // Both sides must exceed 20 pixels, so 21 x 20 is still too small. Tested anew at each move:
  // shrinking the rectangle again cancels the request.
  m_bLargeEnough = m_stRect.nWidth > kMinDrag && m_stRect.nHeight > kMinDrag;
}

// Ends the drag in either case; the result is empty when no drag ran or the rectangle stayed too
// small.
std::optional<tagRect> CPositionDrag::Release() {
  std::lock_guard<std::mutex> guard(m_lock);
  std::optional<tagRect> result;
  if (m_bDragging && m_bLargeEnough) result = m_stRect;
  m_bDragging = false;
  m_bLargeEnough = false;
  m_stRect = {};
  return result;
}

bool CPositionDrag::IsDragging() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_bDragging;
}

tagRect CPositionDrag::OverlayRect() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_bDragging ? m_stRect : tagRect{};
}

void CPositionDrag::SetViewSize(int32_t nWidth, int32_t nHeight) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_nViewWidth = nWidth;
  m_nViewHeight = nHeight;
}

// Scales by picture size over view size: x 50 in a view 400 wide becomes 200 in a picture 1600
// wide. The products are 64-bit so that large sizes do not overflow before the division.
tagRect CPositionDrag::OverlayRectIn(int32_t nWidth, int32_t nHeight) const {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bDragging || m_stRect.IsEmpty() || m_nViewWidth <= 0 || m_nViewHeight <= 0) return {};
  const int64_t W = m_nViewWidth;
  const int64_t H = m_nViewHeight;
  return {static_cast<int32_t>(m_stRect.x * int64_t{nWidth} / W), static_cast<int32_t>(m_stRect.y * int64_t{nHeight} / H),
          static_cast<int32_t>(m_stRect.nWidth * int64_t{nWidth} / W),
          static_cast<int32_t>(m_stRect.nHeight * int64_t{nHeight} / H)};
}

// Draws a black outline one pixel wide into pixels of four bytes and leaves the fourth byte as it
// is. nStride is in bytes and may exceed nWidth * 4.
void DrawFrame(uint8_t* pPixels, int32_t nWidth, int32_t nHeight, int32_t nStride, const tagRect& stRect) {
  if (pPixels == nullptr || stRect.IsEmpty() || nWidth <= 0 || nHeight <= 0 || nStride < nWidth * 4) return;
  auto Put = [&](int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= nWidth || y >= nHeight) return;
    uint8_t* p = pPixels + y * nStride + x * 4;
    p[0] = p[1] = p[2] = 0;
  };
  const int64_t x0 = stRect.x;
  const int64_t y0 = stRect.y;
  const int64_t x1 = x0 + stRect.nWidth - 1;
  const int64_t y1 = y0 + stRect.nHeight - 1;
  // The loop is clipped to the picture, so a huge rectangle costs no more than its visible part;
  // Put still drops an edge that lies outside.
  for (int64_t x = std::max<int64_t>(x0, 0); x <= std::min<int64_t>(x1, nWidth - 1); ++x) {
    Put(x, y0);
    Put(x, y1);
  }
  for (int64_t y = std::max<int64_t>(y0, 0); y <= std::min<int64_t>(y1, nHeight - 1); ++y) {
    Put(x0, y);
    Put(x1, y);
  }
}

void DrawDragOnPicture(const CPositionDrag& drag, uint8_t* pPixels, int32_t nWidth, int32_t nHeight, int32_t nStride) {
  DrawFrame(pPixels, nWidth, nHeight, nStride, drag.OverlayRectIn(nWidth, nHeight));
}

}  // namespace CameraCore
