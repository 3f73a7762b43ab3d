#pragma once

// The week grid of the record plan editor without widgets: 336 half-hour cells (day x 48 +
// slot, day 0 Sunday; 0 = no recording, 1 = record) painted with the mouse over a grid rectangle
// of 48 columns and 7 rows. A press inside the grid sets the anchor and paints the cell under it;
// a move with the button held paints the cell under the pointer and every cell of the rectangle
// spanned by the anchor and the pointer (cells stay painted when the rectangle shrinks again).
//
// The drag walks the rectangle cell by cell (not in whole-pixel steps, which are 0 on a grid
// narrower than 48 or lower than 7 pixels and would never end). A move after a press outside the
// grid paints nothing.

#include <array>
#include <cstdint>

namespace OrvaneSetup {

class CPlanGrid {
 public:
  static constexpr int32_t kDays = 7;
  static constexpr int32_t kSlots = 48;
  static constexpr int32_t kCells = kDays * kSlots;
  using Grid = std::array<uint8_t, kCells>;

  CPlanGrid() { m_grid.fill(1); }
  // The grid rectangle in the widget's pixels.
  void SetRectangle(double dLeft, double dTop, double dWidth, double dHeight);
  void SetPen(uint8_t byPen) { m_byPen = byPen; }
  uint8_t Pen() const { return m_byPen; }
  void SetGrid(const Grid& grid) { m_grid = grid; }
  const Grid& Cells() const { return m_grid; }

  bool Contains(double dX, double dY) const;
  // The count of cells changed (0: nothing to repaint).
  int32_t Press(double dX, double dY);
  int32_t Drag(double dX, double dY);
  void Release() { m_bAnchored = false; }

 private:
  int32_t PaintCell(double dX, double dY);

  Grid m_grid{};
  uint8_t m_byPen = 0;
  double m_dLeft = 0;
  double m_dTop = 0;
  double m_dWidth = 0;
  double m_dHeight = 0;
  bool m_bAnchored = false;
  double m_dAnchorX = 0;
  double m_dAnchorY = 0;
};

}  // namespace OrvaneSetup
