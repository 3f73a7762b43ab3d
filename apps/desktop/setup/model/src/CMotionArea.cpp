/*
 * Keeps a grid of marked cells and edits it by dragging over an area of a given pixel size. Layout
 * derives the cell sizes from the grid, so it has to run again after a Load that changes the grid.
 * Press sets one cell and fixes the anchor, Move gives the same value to the rectangle from the
 * anchor to the pointer, and Release ends the drag.
 */
#include "CMotionArea.h"

#include <algorithm>

namespace OrvaneSetup {

void CMotionArea::Load(int32_t nColumns, int32_t nRows, const Area& area) {
  // At least 1 keeps Layout from dividing by 0; at most kMaxCells keeps a column inside its row of
  // the array.
  m_nColumns = std::clamp(nColumns, 1, kMaxCells);
  m_nRows = std::clamp(nRows, 1, kMaxCells);
  m_area = area;
  m_nDragMode = 0;
}

void CMotionArea::Layout(int32_t nWidth, int32_t nHeight) {
  m_nWidth = std::max(0, nWidth);
  m_nHeight = std::max(0, nHeight);
  m_nCellWidth = m_nWidth / m_nColumns;
  m_nCellHeight = m_nHeight / m_nRows;
  for (int32_t nRow = 0; nRow < m_nRows; ++nRow) {
    for (int32_t nColumn = 0; nColumn < m_nColumns; ++nColumn) {
      // Rows lie kMaxCells apart whatever the column count. Non-zero values become 1 so that
      // Move's comparison with 1 holds.
      uint8_t& byCell = m_area[static_cast<std::size_t>(nRow * kMaxCells + nColumn)];
      if (byCell != 0) byCell = 1;
    }
  }
}

int32_t CMotionArea::ColumnAt(int32_t nX) const {
  if (nX < 0 || nX >= m_nWidth) return -1;
  // A first estimate, in 64 bits so the product cannot overflow: x 50 of 100 with 3 columns gives
  // 1. The loops below settle it by ColumnEdge.
  int32_t nColumn = std::min(m_nColumns - 1, static_cast<int32_t>(int64_t{nX} * m_nColumns / m_nWidth));
  while (nColumn > 0 && ColumnEdge(nColumn) > nX) --nColumn;
  while (nColumn + 1 < m_nColumns && ColumnEdge(nColumn + 1) <= nX) ++nColumn;
  return nColumn;
}

int32_t CMotionArea::RowAt(int32_t nY) const {
  if (nY < 0 || nY >= m_nHeight) return -1;
  int32_t nRow = std::min(m_nRows - 1, static_cast<int32_t>(int64_t{nY} * m_nRows / m_nHeight));
  while (nRow > 0 && RowEdge(nRow) > nY) --nRow;
  while (nRow + 1 < m_nRows && RowEdge(nRow + 1) <= nY) ++nRow;
  return nRow;
}

bool CMotionArea::Press(int32_t nX, int32_t nY, bool bMark) {
  if (m_nCellWidth <= 0 || m_nCellHeight <= 0) return false;
  const int32_t nColumn = ColumnAt(nX);
  const int32_t nRow = RowAt(nY);
  if (nColumn < 0 || nRow < 0) return false;
  m_nAnchorX = nX;
  m_nAnchorY = nY;
  m_area[static_cast<std::size_t>(nRow * kMaxCells + nColumn)] = bMark ? 1 : 0;
  m_nDragMode = bMark ? 1 : -1;
  return true;
}

int32_t CMotionArea::Move(int32_t nX, int32_t nY) {
  if (m_nDragMode == 0 || m_nCellWidth <= 0 || m_nCellHeight <= 0) return 0;
  const int32_t nLeft = std::min(m_nAnchorX, nX);
  const int32_t nRight = std::max(m_nAnchorX, nX);
  const int32_t nTop = std::min(m_nAnchorY, nY);
  const int32_t nBottom = std::max(m_nAnchorY, nY);
  // A purely horizontal or vertical drag spans no area and paints nothing.
  if (nLeft == nRight || nTop == nBottom) return 0;
  const uint8_t byValue = m_nDragMode == 1 ? 1 : 0;
  int32_t nChanged = 0;
  for (int32_t nRow = 0; nRow < m_nRows; ++nRow) {
    // The cell's rectangle overlaps [left, right) x [top, bottom).
    if (RowEdge(nRow) >= nBottom || RowEdge(nRow + 1) <= nTop) continue;
    for (int32_t nColumn = 0; nColumn < m_nColumns; ++nColumn) {
      // With edges 0, 10, 20 a drag from 5 to 15 takes columns 0 and 1; a column starting at 20 is
      // passed over.
      if (ColumnEdge(nColumn) >= nRight || ColumnEdge(nColumn + 1) <= nLeft) continue;
      uint8_t& byCell = m_area[static_cast<std::size_t>(nRow * kMaxCells + nColumn)];
      if (byCell == byValue) continue;
      byCell = byValue;
      ++nChanged;
    }
  }
  return nChanged;
}

void CMotionArea::Release(int32_t nX, int32_t nY) {
  m_nAnchorX = nX;
  m_nAnchorY = nY;
  m_nDragMode = 0;
}

}  // namespace OrvaneSetup
