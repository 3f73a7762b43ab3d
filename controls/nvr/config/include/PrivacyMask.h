#pragma once

// The privacy mask areas without Qt: up to four rectangles of whole cells of a 16 x 12 grid over
// the 704 x 576 frame, drawn with the left button and deleted with the right one. The player's
// thread draws them while the UI thread edits them, so they are kept under a lock and the drawing
// works on a copy.

#include <array>
#include <cstdint>
#include <mutex>

#include "ClientConfigTypes.h"

namespace NvrConfig {

struct tagMaskRect {
  int32_t nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
  // Compared, not subtracted: the corners come from the device and the mouse, any int32 each.
  bool Empty() const { return nRight <= nLeft || nBottom <= nTop; }
  bool Contains(int32_t nX, int32_t nY) const { return nX >= nLeft && nX < nRight && nY >= nTop && nY < nBottom; }
  bool operator==(const tagMaskRect&) const = default;
};

class CMaskAreas {
 public:
  static constexpr int32_t kAreas = 4;
  static constexpr int32_t kFrameWidth = 704, kFrameHeight = 576;
  static constexpr int32_t kColumns = 16, kRows = 12;
  static constexpr int32_t kCellWidth = kFrameWidth / kColumns;   // 44
  static constexpr int32_t kCellHeight = kFrameHeight / kRows;    // 48
  using tagAreas = std::array<tagMaskRect, kAreas>;

  // Entries 0 to 3 of the record: an entry shows as an area only when it is enabled, so a
  // disabled entry that still carries edges is not turned on by the next OK.
  void Load(const MosaicStruct& stMosaic);
  // The areas into the record (on OK). An entry whose area was not touched keeps its bytes as the
  // device sent them; a changed one gets Present 1, Enable and the edges. Entries 4 to 7 are kept.
  void StoreInto(MosaicStruct& stMosaic) const;

  void LeftDown(int32_t nX, int32_t nY);
  void MouseMove(int32_t nX, int32_t nY);
  void LeftUp(int32_t nX, int32_t nY);
  void RightUp(int32_t nX, int32_t nY);

  // A copy for drawing (any thread).
  tagAreas Areas() const;

 private:
  static bool CellAt(int32_t nX, int32_t nY, tagMaskRect& stCell);

  mutable std::mutex m_lock;
  tagAreas m_astAreas{};
  tagAreas m_astLoaded{};
  int32_t m_nDrawing = -1;  // the area being drawn, or -1
  tagMaskRect m_stAnchor{};
  bool m_bAnchored = false;
};

}  // namespace NvrConfig
