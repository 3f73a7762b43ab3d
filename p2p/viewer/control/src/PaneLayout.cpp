/*
 * Computes the rectangles of the viewer's panes from a window size and a model number.
 * layoutGrid() fills the cells first and then derives each pane by shrinking its cell by 2 on
 * every side.
 */
#include "PaneLayout.h"

namespace LumiraView {

// Models 1 to 6 are square grids and 7 has eight panes; other numbers give 0, so layoutGrid() then
// sets no panes.
int32_t paneCountOfModel(int32_t iModel) {
  static const int32_t kCounts[7] = {1, 4, 9, 16, 25, 36, 8};
  return iModel >= 1 && iModel <= 7 ? kCounts[iModel - 1] : 0;
}

namespace {
PaneRect inset(const PaneRect& cell) { return {cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2}; }
}  // namespace

GridLayout layoutGrid(int32_t iModel, int32_t w, int32_t h, bool bSinglePane, int32_t iCurrent) {
  GridLayout layout;
  if (bSinglePane) {
    if (iCurrent >= 0 && iCurrent < kPaneCount) {
      layout.cells[iCurrent] = {0, 0, w, h};
      layout.panes[iCurrent] = inset(layout.cells[iCurrent]);
    }
    return layout;
  }
  if (iModel == 7) {
    // Cell 0 takes three quarters each way, 1 to 3 run along the bottom, 4 to 6 down the right
    // side, and 7 fills the corner.
    int32_t qw = w / 4, qh = h / 4;
    layout.cells[0] = {0, 0, 3 * qw, 3 * qh};
    layout.cells[1] = {0, 3 * qh, qw, h};
    layout.cells[2] = {qw, 3 * qh, 2 * qw, h};
    layout.cells[3] = {2 * qw, 3 * qh, 3 * qw, h};
    layout.cells[4] = {3 * qw, 0, w, qh};
    layout.cells[5] = {3 * qw, qh, w, 2 * qh};
    layout.cells[6] = {3 * qw, 2 * qh, w, 3 * qh};
    layout.cells[7] = {3 * qw, 3 * qh, w, h};
  } else if (iModel >= 1 && iModel <= 6) {
    int32_t n = iModel;
    for (int32_t r = 0; r < n; ++r) {
      for (int32_t c = 0; c < n; ++c) {
        PaneRect& cell = layout.cells[c + r * n];
        cell.left = c * (w / n);
        cell.top = r * (h / n);
        // The last column and row take the remainder of the division: a width of 1000 in 3 columns
        // gives 0-333, 333-666 and 666-1000.
        cell.right = c == n - 1 ? w : (w / n) * (c + 1);
        cell.bottom = r == n - 1 ? h : (h / n) * (r + 1);
      }
    }
  }
  for (int32_t i = 0; i < paneCountOfModel(iModel); ++i) layout.panes[i] = inset(layout.cells[i]);
  return layout;
}

}  // namespace LumiraView
