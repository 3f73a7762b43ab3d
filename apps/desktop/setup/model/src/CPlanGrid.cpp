#include "CPlanGrid.h"

#include <algorithm>
#include <cmath>

namespace OrvaneSetup {

void CPlanGrid::SetRectangle(double dLeft, double dTop, double dWidth, double dHeight) {
  m_dLeft = dLeft;
  m_dTop = dTop;
  m_dWidth = dWidth;
  m_dHeight = dHeight;
}

bool CPlanGrid::Contains(double dX, double dY) const {
  return dX >= m_dLeft && dX < m_dLeft + m_dWidth && dY >= m_dTop && dY < m_dTop + m_dHeight;
}

int32_t CPlanGrid::PaintCell(double dX, double dY) {
  if (m_dWidth <= 0 || m_dHeight <= 0) return 0;
  const double dRow = std::trunc((dY - m_dTop) / (m_dHeight / kDays));
  const double dColumn = std::trunc((dX - m_dLeft) / (m_dWidth / kSlots));
  if (dRow < 0 || dRow >= kDays || dColumn < 0 || dColumn >= kSlots) return 0;
  uint8_t& byCell = m_grid[static_cast<std::size_t>(dRow) * kSlots + static_cast<std::size_t>(dColumn)];
  if (byCell == m_byPen) return 0;
  byCell = m_byPen;
  return 1;
}

int32_t CPlanGrid::Press(double dX, double dY) {
  // A press outside the grid starts no drag (the button then belongs to the legend or the move).
  m_bAnchored = Contains(dX, dY);
  if (!m_bAnchored) return 0;
  m_dAnchorX = dX;
  m_dAnchorY = dY;
  return PaintCell(dX, dY);
}

int32_t CPlanGrid::Drag(double dX, double dY) {
  if (!m_bAnchored || !Contains(dX, dY)) return 0;
  int32_t nChanged = PaintCell(dX, dY);
  // Every cell of the rectangle between the anchor's cell and the pointer's, walked cell by
  // cell: a walk in whole-pixel steps would never end on a grid under 48 x 7 pixels (steps of
  // 0) and would pass over cells narrower than a pixel.
  const double dCellW = m_dWidth / kSlots;
  const double dCellH = m_dHeight / kDays;
  auto Index = [](double dOffset, double dCell, int32_t nLast) {
    return std::clamp(static_cast<int32_t>(std::trunc(dOffset / dCell)), 0, nLast);
  };
  const int32_t nColumnA = Index(m_dAnchorX - m_dLeft, dCellW, kSlots - 1);
  const int32_t nColumnB = Index(dX - m_dLeft, dCellW, kSlots - 1);
  const int32_t nRowA = Index(m_dAnchorY - m_dTop, dCellH, kDays - 1);
  const int32_t nRowB = Index(dY - m_dTop, dCellH, kDays - 1);
  for (int32_t nRow = std::min(nRowA, nRowB); nRow <= std::max(nRowA, nRowB); ++nRow) {
    for (int32_t nColumn = std::min(nColumnA, nColumnB); nColumn <= std::max(nColumnA, nColumnB);
         ++nColumn) {
      uint8_t& byCell = m_grid[static_cast<std::size_t>(nRow * kSlots + nColumn)];
      if (byCell == m_byPen) continue;
      byCell = m_byPen;
      ++nChanged;
    }
  }
  return nChanged;
}

}  // namespace OrvaneSetup
