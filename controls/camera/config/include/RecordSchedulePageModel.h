#pragma once

// The record schedule page (354) without Qt: channel 1's week as 7 rows of 48 half-hour cells in
// a grid rectangle of whole pixels, painted with the record type chosen on the legend (0 none,
// 1 timed, 2 motion) by a click or a drag; a painted cell takes the type in all six of its
// five-minute slots. Edits go to the working copy of block 109. The copy to other channels is
// sent at once (set 110); a refused copy leaves the working copy and is reported.
// The grid rules are the NVR edition's schedule grid.

#include <cstdint>
#include <memory>

#include "CameraTabModel.h"

namespace CameraConfig {

struct tagScheduleRect {
  int32_t nLeft = 0, nTop = 0, nWidth = 0, nHeight = 0;
};

class CRecordSchedulePageModel {
 public:
  explicit CRecordSchedulePageModel(CCameraTabModel& tabs);
  ~CRecordSchedulePageModel();

  // The grid's rectangle in the page's coordinates.
  void SetRect(const tagScheduleRect& stRect);
  // Shows the channel's record (the loader: channel 0).
  void ShowChannel(int32_t nChannel);
  int32_t Channel() const { return m_nChannel; }
  void SelectType(int32_t nType);  // 0..2
  int32_t Type() const;

  // The value of a cell (its first slot) and where it is painted.
  int32_t CellValue(int32_t nDay, int32_t nCell) const;
  tagScheduleRect CellRect(int32_t nDay, int32_t nCell) const;
  int32_t LineX(int32_t nLine) const;
  int32_t LineY(int32_t nLine) const;
  // Mouse down and moves with the left button; true when the working copy changed.
  bool Press(int32_t nX, int32_t nY);
  bool Drag(int32_t nX, int32_t nY);

  // Copies the shown channel's week to channel nTarget (0-based) or every channel (-1) below the
  // channel count and sends the block: nullptr, or the message key of the failure.
  const char* Copy(int32_t nTarget);

 private:
  struct tagImpl;
  void StoreShown();
  CCameraTabModel& m_tabs;
  std::unique_ptr<tagImpl> m_pImpl;
  int32_t m_nChannel = 0;
};

}  // namespace CameraConfig
