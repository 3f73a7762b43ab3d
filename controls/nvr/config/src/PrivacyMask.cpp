/*
 * Holds the privacy mask rectangles while the user draws and erases them on a grid of cells. Load
 * fills them from the device structure, the mouse handlers edit them, and StoreInto writes the
 * changed ones back. A drag runs from LeftDown through MouseMove to LeftUp and is tracked by
 * m_nDrawing and m_bAnchored. Public handlers take the same non-recursive mutex, so they must not
 * call one another.
 */
#include "PrivacyMask.h"

#include <algorithm>

namespace NvrConfig {

void CMaskAreas::Load(const MosaicStruct& stMosaic) {
  std::lock_guard<std::mutex> guard(m_lock);
  for (int32_t i = 0; i < kAreas; ++i) {
    const MosaicInfoStruct& stEntry = stMosaic.MosaicInfo[i];
    m_astAreas[i] = stEntry.Enable == 1 ? tagMaskRect{stEntry.HideAreaTopLeftX, stEntry.HideAreaTopLeftY,
                                                       stEntry.HideAreaBottomRightX, stEntry.HideAreaBottomRightY}
                                        : tagMaskRect{};
  }
  // This copy is the baseline StoreInto compares with. A drag in progress is abandoned, since its
  // area has just been replaced.
  m_astLoaded = m_astAreas;
  m_nDrawing = -1;
  m_bAnchored = false;
}

void CMaskAreas::StoreInto(MosaicStruct& stMosaic) const {
  std::lock_guard<std::mutex> guard(m_lock);
  for (int32_t i = 0; i < kAreas; ++i) {
    const tagMaskRect& stArea = m_astAreas[i];
    // Unchanged areas are skipped, so a disabled entry keeps the coordinates it had, although Load
    // shows it as empty.
    if (stArea == m_astLoaded[i]) continue;
    MosaicInfoStruct& stEntry = stMosaic.MosaicInfo[i];
    stEntry.Valid = 1;
    if (stArea.Empty()) {
      stEntry.Enable = 0;
      stEntry.HideAreaTopLeftX = stEntry.HideAreaTopLeftY = stEntry.HideAreaBottomRightX = stEntry.HideAreaBottomRightY = 0;
    } else {
      stEntry.Enable = 1;
      stEntry.HideAreaTopLeftX = stArea.nLeft;
      stEntry.HideAreaTopLeftY = stArea.nTop;
      stEntry.HideAreaBottomRightX = stArea.nRight;
      stEntry.HideAreaBottomRightY = stArea.nBottom;
    }
  }
}

// Snaps a point to its cell, with right and bottom on the next cell's edge. If cells were 10 wide,
// x = 25 would give column 2 and edges 20 and 30. Takes no lock, so it can be called with m_lock
// held.
bool CMaskAreas::CellAt(int32_t nX, int32_t nY, tagMaskRect& stCell) {
  if (nX < 0 || nY < 0 || nX >= kFrameWidth || nY >= kFrameHeight) return false;
  const int32_t nColumn = nX / kCellWidth;
  const int32_t nRow = nY / kCellHeight;
  stCell = {nColumn * kCellWidth, nRow * kCellHeight, nColumn * kCellWidth + kCellWidth, nRow * kCellHeight + kCellHeight};
  return true;
}

void CMaskAreas::LeftDown(int32_t nX, int32_t nY) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_nDrawing = -1;
  for (int32_t i = 0; i < kAreas; ++i)
    if (m_astAreas[i].Empty()) {
      m_nDrawing = i;
      break;
    }
  if (m_nDrawing < 0) return;  // four areas exist: a fifth cannot be started
  // A press outside the grid leaves m_bAnchored false, so later moves draw nothing.
  m_bAnchored = CellAt(nX, nY, m_stAnchor);
}

void CMaskAreas::MouseMove(int32_t nX, int32_t nY) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_nDrawing < 0) return;
  tagMaskRect stCell;
  if (!CellAt(nX, nY, stCell)) {
    // Out of the grid: the area being drawn is dropped.
    m_astAreas[m_nDrawing] = tagMaskRect{};
    m_nDrawing = -1;
    m_bAnchored = false;
    return;
  }
  if (!m_bAnchored) return;
  // Joining the anchor cell with the cell under the pointer gives an ordered rectangle for any
  // drag direction. With 10-wide cells, an anchor of 20 to 30 and a pointer cell of 0 to 10 give 0
  // to 30.
  m_astAreas[m_nDrawing] = {std::min(m_stAnchor.nLeft, stCell.nLeft), std::min(m_stAnchor.nTop, stCell.nTop),
                            std::max(m_stAnchor.nRight, stCell.nRight), std::max(m_stAnchor.nBottom, stCell.nBottom)};
}

void CMaskAreas::LeftUp(int32_t nX, int32_t nY) {
  std::lock_guard<std::mutex> guard(m_lock);
  // Release in the anchor cell yields that single cell, so a click without movement still makes an
  // area. Otherwise the rectangle from the last move stands.
  if (m_nDrawing >= 0 && m_bAnchored && m_stAnchor.Contains(nX, nY)) m_astAreas[m_nDrawing] = m_stAnchor;
  m_nDrawing = -1;
  m_bAnchored = false;
}

// Ends a drag and removes each area under the pointer, so overlapping ones go together.
void CMaskAreas::RightUp(int32_t nX, int32_t nY) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_nDrawing = -1;
  m_bAnchored = false;
  for (tagMaskRect& stArea : m_astAreas)
    if (!stArea.Empty() && stArea.Contains(nX, nY)) stArea = tagMaskRect{};
}

CMaskAreas::tagAreas CMaskAreas::Areas() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_astAreas;
}

}  // namespace NvrConfig
