// The plan editor's week grid painted by presses and drags over a grid rectangle.

#include <gtest/gtest.h>

#include <set>

#include "CPlanGrid.h"

namespace {

using OrvaneSetup::CPlanGrid;

std::set<int> CellsOf(const CPlanGrid& grid, uint8_t byValue) {
  std::set<int> setCells;
  for (int i = 0; i < CPlanGrid::kCells; ++i) {
    if (grid.Cells()[static_cast<std::size_t>(i)] == byValue) setCells.insert(i);
  }
  return setCells;
}

// Sunday 00:00 to Monday 01:59 with the record pen on an empty grid: bytes 0-3 and 48-51, on a
// grid of whole cells, of fractional cells and of cells below one pixel.
TEST(PlanGridTest, DragFromSundayMidnightToMondayTwoOClock) {
  struct Case {
    double dLeft, dTop, dWidth, dHeight;
  };
  for (const Case& stCase : {Case{40, 22, 480, 140}, Case{40.5, 22, 517, 163}, Case{3, 4, 20, 5}}) {
    SCOPED_TRACE(stCase.dWidth);
    CPlanGrid grid;
    CPlanGrid::Grid empty{};
    grid.SetGrid(empty);
    grid.SetRectangle(stCase.dLeft, stCase.dTop, stCase.dWidth, stCase.dHeight);
    grid.SetPen(1);
    const double dCellW = stCase.dWidth / 48;
    const double dCellH = stCase.dHeight / 7;
    EXPECT_EQ(1, grid.Press(stCase.dLeft + dCellW * 0.2, stCase.dTop + dCellH * 0.2));
    // Monday (row 1), slot 3 (01:30-01:59), near its far corner.
    grid.Drag(stCase.dLeft + dCellW * 3.9, stCase.dTop + dCellH * 1.9);
    EXPECT_EQ((std::set<int>{0, 1, 2, 3, 48, 49, 50, 51}), CellsOf(grid, 1));
    // Shrinking the rectangle keeps what was painted.
    grid.Drag(stCase.dLeft + dCellW * 0.5, stCase.dTop + dCellH * 0.5);
    EXPECT_EQ(8u, CellsOf(grid, 1).size());
  }
}

TEST(PlanGridTest, PressesOutsideOrOnEqualCellsChangeNothing) {
  CPlanGrid grid;  // all 1 at construction
  grid.SetRectangle(0, 0, 480, 140);
  EXPECT_EQ(CPlanGrid::kCells, static_cast<int>(CellsOf(grid, 1).size()));
  grid.SetPen(1);
  EXPECT_EQ(0, grid.Press(5, 5));
  grid.SetPen(0);
  // A move without an anchor (the press was outside) paints nothing.
  EXPECT_EQ(0, grid.Press(-1, 5));
  EXPECT_EQ(0, grid.Drag(100, 100));
  EXPECT_EQ(0, grid.Press(480, 5));
  EXPECT_EQ(0, grid.Press(5, 140));
  EXPECT_TRUE(CellsOf(grid, 0).empty());
  // The last cell: Saturday 23:30.
  EXPECT_EQ(1, grid.Press(479, 139));
  EXPECT_EQ((std::set<int>{335}), CellsOf(grid, 0));
  // After the release a move paints nothing.
  grid.Release();
  EXPECT_EQ(0, grid.Drag(5, 5));
  // An empty rectangle has no cells.
  grid.SetRectangle(0, 0, 0, 0);
  EXPECT_EQ(0, grid.Press(0, 0));
}

}  // namespace
