#pragma once

// The split screen without widgets: 108 video windows, of which 4, 9, 12, 16, 25 or 36 stand in
// a grid of r = floor(sqrt(n)) rows and n / r columns with 2-pixel gaps, or one fills the area
// (enlarged); the order table of which window stands in which slot, kept across splits after a
// swap; the selection.

#include <array>
#include <vector>

namespace Ostrel {

struct PaneRect {
  int m_nX = 0;
  int m_nY = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  bool operator==(const PaneRect&) const = default;
};

class CSplitModel {
 public:
  static constexpr int kWindows = 108;

  CSplitModel();

  // The grid cells for n windows in an area of that size.
  static std::vector<PaneRect> GridRects(int nCount, int nWidth, int nHeight);

  // The windows shown and where, after a split or a change of the area.
  struct Placement {
    int m_nItem = 0;
    PaneRect m_stRect;
  };
  std::vector<Placement> Layout(int nWidth, int nHeight) const;
  // Where a window's picture goes in its rectangle: all of it, or with the ratio kept the largest
  // 16:9 rectangle of whole 16 x 9 steps, centred.
  static PaneRect PictureRect(const PaneRect& stWindow, bool bKeepRatio);
  void SetKeepRatio(int nItem, bool bKeep);
  void SetKeepRatioAll(bool bKeep) { m_arrKeepRatio.fill(bKeep); }
  bool KeepRatio(int nItem) const { return nItem >= 0 && nItem < kWindows && m_arrKeepRatio[nItem]; }

  // Only 4, 9, 12, 16, 25 and 36 are taken; the count stays stored while enlarged.
  bool SetWindowCount(int nCount);
  int WindowCount() const { return m_nCount; }
  int ItemInSlot(int nSlot) const { return m_arrOrder[nSlot]; }
  int SlotOfItem(int nItem) const;

  // Button down on an item: it becomes the selected item (and the sound window).
  void Select(int nItem) { m_nSelected = nItem; }
  int Selected() const { return m_nSelected; }
  // Button up on an item: a drag from the selected item onto another swaps the two.
  bool ButtonUp(int nItem);
  void Swap(int nItemA, int nItemB);
  // Double click: enlarge the item, or back to the grid.
  void DoubleClick(int nItem);
  bool Enlarged() const { return m_bEnlarged; }

 private:
  std::array<int, kWindows> m_arrOrder{};
  std::array<bool, kWindows> m_arrKeepRatio{};
  int m_nCount = 4;
  int m_nSelected = -1;
  bool m_bEnlarged = false;
  bool m_bSwapArmed = true;
};

}  // namespace Ostrel
