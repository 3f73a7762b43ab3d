#pragma once

// The motion-detection area grid without widgets: columns x rows cells that cover the whole
// picture area (cell n spans from n x width / columns to (n + 1) x width / columns, rounded
// down, so that no strip at the right or the bottom is left out), 1,024 area bytes (row x 32 + column; non-zero = in the area). A left press in a cell
// marks it and starts marking, a right press clears it and starts clearing; a move marks or
// clears every cell that the rectangle between the press point and the pointer overlaps (a
// rectangle of no width or height overlaps nothing); a release ends the drag. Bytes of columns
// and rows beyond the counts are carried unchanged.
//
// The device's counts are held to 1..32: the grid has room for 32 x 32 cells, and a count of 0
// would divide by zero.

#include <array>
#include <cstdint>

namespace OrvaneSetup {

class CMotionArea {
 public:
  static constexpr int32_t kMaxCells = 32;
  using Area = std::array<uint8_t, kMaxCells * kMaxCells>;

  void Load(int32_t nColumns, int32_t nRows, const Area& area);
  int32_t Columns() const { return m_nColumns; }
  int32_t Rows() const { return m_nRows; }
  const Area& Cells() const { return m_area; }
  bool IsMarked(int32_t nRow, int32_t nColumn) const {
    return m_area[static_cast<std::size_t>(nRow * kMaxCells + nColumn)] != 0;
  }

  // The client size at painting: sets the cell sizes and rewrites marked bytes as 1. An area
  // narrower than its columns or lower than its rows has no cells.
  void Layout(int32_t nWidth, int32_t nHeight);
  int32_t CellWidth() const { return m_nCellWidth; }    // the narrowest cell
  int32_t CellHeight() const { return m_nCellHeight; }  // the lowest cell
  // Where column n (0..Columns()) and row n (0..Rows()) begin; the last ones are the area's size.
  int32_t ColumnEdge(int32_t nColumn) const { return m_nColumns > 0 ? nColumn * m_nWidth / m_nColumns : 0; }
  int32_t RowEdge(int32_t nRow) const { return m_nRows > 0 ? nRow * m_nHeight / m_nRows : 0; }

  // False when the press is on no cell (no drag starts).
  bool Press(int32_t nX, int32_t nY, bool bMark);
  // The count of cells changed.
  int32_t Move(int32_t nX, int32_t nY);
  void Release(int32_t nX, int32_t nY);
  int32_t DragMode() const { return m_nDragMode; }

 private:
  int32_t m_nColumns = 16;
  int32_t m_nRows = 12;
  int32_t m_nCellWidth = 16;
  int32_t m_nCellHeight = 16;
  int32_t m_nWidth = 256;
  int32_t m_nHeight = 192;
  Area m_area{};
  int32_t m_nDragMode = 0;  // 1 marking, -1 clearing, 0 none
  int32_t m_nAnchorX = 0;
  int32_t m_nAnchorY = 0;

  // The column (row) holding the pixel, -1 outside.
  int32_t ColumnAt(int32_t nX) const;
  int32_t RowAt(int32_t nY) const;
};

}  // namespace OrvaneSetup
