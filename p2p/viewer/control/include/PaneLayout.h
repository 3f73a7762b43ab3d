#pragma once

// The cells of the pane grid's seven layout models: 1, 4, 9, 16, 25 and 36 panes in square grids
// (models 1 to 6) and one large pane with seven small ones (model 7).

#include <array>
#include <cstdint>

#include "VideoRenderer.h"

namespace LumiraView {

inline bool rectContains(const PaneRect& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
inline bool rectIsEmpty(const PaneRect& r) { return r.right <= r.left || r.bottom <= r.top; }

inline constexpr int32_t kPaneCount = 36;

// 1, 4, 9, 16, 25, 36, 8 for models 1 to 7; 0 otherwise.
int32_t paneCountOfModel(int32_t iModel);

struct GridLayout {
  std::array<PaneRect, kPaneCount> cells{};
  std::array<PaneRect, kPaneCount> panes{};  // where the pane windows go: cells less 2 pixels
};

// The layout of a client area; in the single-pane view the current pane takes it whole.
GridLayout layoutGrid(int32_t iModel, int32_t iWidth, int32_t iHeight, bool bSinglePane, int32_t iCurrent);

}  // namespace LumiraView
