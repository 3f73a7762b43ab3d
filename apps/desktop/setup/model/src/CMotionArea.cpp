#include "CMotionArea.h"

#include <algorithm>

namespace OrvaneSetup {

void CMotionArea::Load(int32_t nColumns, int32_t nRows, const Area& area) {
  m_nColumns = std::clamp(nColumns, 1, kMaxCells);
  m_nRows = std::clamp(nRows, 1, kMaxCells);
  m_area = area;
  m_nDragMode = 0;
}

void CMotionArea::Layout(int32_t nWidth, int32_t nHeight) {
  m_nCellWidth = std::max(0, nWidth) / m_nColumns;
  m_nCellHeight = std::max(0, nHeight) / m_nRows;
  for (int32_t nRow = 0; nRow < m_nRows; ++nRow) {
    for (int32_t nColumn = 0; nColumn < m_nColumns; ++nColumn) {
      uint8_t& byCell = m_area[static_cast<std::size_t>(nRow * kMaxCells + nColumn)];
      if (byCell != 0) byCell = 1;
    }
  }
}

bool CMotionArea::Press(int32_t nX, int32_t nY, bool bMark) {
  if (m_nCellWidth <= 0 || m_nCellHeight <= 0 || nX < 0 || nY < 0) return false;
  const int32_t nColumn = nX / m_nCellWidth;
  const int32_t nRow = nY / m_nCellHeight;
  if (nColumn >= m_nColumns || nRow >= m_nRows) return false;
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
  if (nLeft == nRight || nTop == nBottom) return 0;
  const uint8_t byValue = m_nDragMode == 1 ? 1 : 0;
  int32_t nChanged = 0;
  for (int32_t nRow = 0; nRow < m_nRows; ++nRow) {
    // The cell's rectangle overlaps [left, right) x [top, bottom).
    if (nRow * m_nCellHeight >= nBottom || (nRow + 1) * m_nCellHeight <= nTop) continue;
    for (int32_t nColumn = 0; nColumn < m_nColumns; ++nColumn) {
      if (nColumn * m_nCellWidth >= nRight || (nColumn + 1) * m_nCellWidth <= nLeft) continue;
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
