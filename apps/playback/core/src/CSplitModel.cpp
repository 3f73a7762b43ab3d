/*
 * Decides which video item stands in which pane and where the panes lie. m_arrOrder maps slots to
 * items and remains a permutation, as it starts in natural order and is only changed by swapping
 * two slots. Layout combines it with the grid, or gives the whole area to the selected item while
 * enlarged.
 */
#include "CSplitModel.h"

#include <algorithm>
#include <cmath>

namespace Ostrel {

CSplitModel::CSplitModel() {
  for (int i = 0; i < kWindows; ++i) m_arrOrder[i] = i;
}

std::vector<PaneRect> CSplitModel::GridRects(int nCount, int nWidth, int nHeight) {
  std::vector<PaneRect> vecRects;
  if (nCount <= 0) return vecRects;
  // Twelve panes give 3 rows of 4. At a width of 1280 each is (1280 - 8 + 2) / 4 = 318 wide and
  // starts 320 after the last, leaving gaps of 2 pixels.
  const int r = static_cast<int>(std::sqrt(static_cast<double>(nCount)));
  const int c = nCount / r;
  const int w = (nWidth - 2 * c + 2) / c;
  const int h = (nHeight - 2 * r + 2) / r;
  for (int i = 0; i < nCount; ++i) {
    vecRects.push_back(PaneRect{(i % c) * (w + 2), (i / c) * (h + 2), w, h});
  }
  return vecRects;
}

std::vector<CSplitModel::Placement> CSplitModel::Layout(int nWidth, int nHeight) const {
  std::vector<Placement> vecPlaced;
  if (m_bEnlarged && m_nSelected >= 0) {
    vecPlaced.push_back(Placement{m_nSelected, PaneRect{0, 0, nWidth, nHeight}});
    return vecPlaced;
  }
  const std::vector<PaneRect> vecRects = GridRects(m_nCount, nWidth, nHeight);
  for (int i = 0; i < m_nCount; ++i) vecPlaced.push_back(Placement{m_arrOrder[i], vecRects[i]});
  return vecPlaced;
}

PaneRect CSplitModel::PictureRect(const PaneRect& stWindow, bool bKeepRatio) {
  if (!bKeepRatio) return stWindow;
  // Fits a 16:9 picture in whole units. An 800 x 600 window gives a 50 and b 66, so the height
  // becomes 450 and the picture moves down by 75.
  const int a = stWindow.m_nWidth / 16;
  const int b = stWindow.m_nHeight / 9;
  PaneRect stPicture = stWindow;
  if (a == b) return stPicture;
  if (b < a) {
    stPicture.m_nWidth = 16 * b;
    stPicture.m_nX += (stWindow.m_nWidth - stPicture.m_nWidth) / 2;
  } else {
    stPicture.m_nHeight = 9 * a;
    stPicture.m_nY += (stWindow.m_nHeight - stPicture.m_nHeight) / 2;
  }
  return stPicture;
}

void CSplitModel::SetKeepRatio(int nItem, bool bKeep) {
  if (nItem >= 0 && nItem < kWindows) m_arrKeepRatio[nItem] = bKeep;
}

bool CSplitModel::SetWindowCount(int nCount) {
  static const int kCounts[] = {4, 9, 12, 16, 25, 36};
  if (std::find(std::begin(kCounts), std::end(kCounts), nCount) == std::end(kCounts)) return false;
  m_nCount = nCount;
  return true;
}

int CSplitModel::SlotOfItem(int nItem) const {
  for (int i = 0; i < kWindows; ++i) {
    if (m_arrOrder[i] == nItem) return i;
  }
  return -1;
}

bool CSplitModel::ButtonUp(int nItem) {
  // A disarmed release only arms the swap again and moves nothing.
  if (!m_bSwapArmed) {
    m_bSwapArmed = true;
    return false;
  }
  if (m_nSelected < 0 || nItem == m_nSelected || m_bEnlarged) return false;
  Swap(m_nSelected, nItem);
  return true;
}

void CSplitModel::Swap(int nItemA, int nItemB) {
  const int nSlotA = SlotOfItem(nItemA);
  const int nSlotB = SlotOfItem(nItemB);
  if (nSlotA < 0 || nSlotB < 0) return;
  std::swap(m_arrOrder[nSlotA], m_arrOrder[nSlotB]);
}

void CSplitModel::DoubleClick(int nItem) {
  if (m_bEnlarged) {
    // The button release that follows this double click would otherwise reach ButtonUp as a swap.
    m_bSwapArmed = false;
    m_bEnlarged = false;
  } else {
    m_nSelected = nItem;
    m_bEnlarged = true;
  }
}

}  // namespace Ostrel
