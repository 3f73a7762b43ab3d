/*
 * Maps pixels of the schedule grid to cells and paints the chosen tool into a TimeSchedule, one
 * row per day and kSlotsPerCell slots per cell. Press sets the anchor and paints one cell; Drag
 * then paints the rectangle between that anchor and the pointer. Both go through CellAt and
 * PaintCell and report whether any slot changed. The two free functions derive an arming schedule
 * from a record schedule and copy one channel's record schedule to others through the device.
 */
#include "ScheduleGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "ConfigSave.h"
#include "ConfigStore.h"

namespace NvrConfig {

// Fractional division spreads the cells over the full width; otherwise the integer division drops
// the remainder and leaves a strip at the right edge that belongs to no cell.
double CScheduleGrid::CellWidth() const {
  return m_eDivision == eGridDivision::eFractional ? m_stRect.nWidth / static_cast<double>(kScheduleCells)
                                                   : static_cast<double>(m_stRect.nWidth / kScheduleCells);
}

double CScheduleGrid::CellHeight() const {
  return m_eDivision == eGridDivision::eFractional ? m_stRect.nHeight / static_cast<double>(kScheduleDays)
                                                   : static_cast<double>(m_stRect.nHeight / kScheduleDays);
}

// Empty outside the rectangle, in the leftover strip of whole-pixel division, and when a cell
// would have no size, which also keeps the divisions below from dividing by zero.
std::optional<tagCell> CScheduleGrid::CellAt(int32_t nX, int32_t nY) const {
  const double dWidth = CellWidth();
  const double dHeight = CellHeight();
  if (!m_stRect.Contains(nX, nY) || dWidth <= 0 || dHeight <= 0) return std::nullopt;
  const auto nCell = static_cast<int32_t>((nX - m_stRect.nLeft) / dWidth);
  const auto nDay = static_cast<int32_t>((nY - m_stRect.nTop) / dHeight);
  if (nCell < 0 || nCell >= kScheduleCells || nDay < 0 || nDay >= kScheduleDays) return std::nullopt;
  return tagCell{nDay, nCell};
}

int32_t CScheduleGrid::LineX(int32_t nLine) const {
  return static_cast<int32_t>(std::trunc(m_stRect.nLeft + nLine * CellWidth()));
}

int32_t CScheduleGrid::LineY(int32_t nLine) const {
  return static_cast<int32_t>(std::trunc(m_stRect.nTop + nLine * CellHeight()));
}

// The extra pixel on the right closes the gap that truncation leaves: with nLeft 0 and a width of
// 10.5, cell 1 starts at 10 and ends at 21, exactly where cell 2 starts; without it the cell would
// end at 20.
tagGridRect CScheduleGrid::CellRect(const tagCell& stCell) const {
  const int32_t nLeft = LineX(stCell.nCell);
  const int32_t nTop = LineY(stCell.nDay);
  const auto nRight = static_cast<int32_t>(std::trunc(nLeft + CellWidth() + 1.0));
  const auto nBottom = static_cast<int32_t>(std::trunc(nTop + CellHeight()));
  return {nLeft, nTop, nRight - nLeft, nBottom - nTop};
}

// The first slot speaks for the whole cell. The cell must lie in the grid, as only the schedule
// pointer is checked.
int32_t CScheduleGrid::Value(const tagCell& stCell) const {
  return m_pSchedule != nullptr ? m_pSchedule->Schedule[stCell.nDay][kSlotsPerCell * stCell.nCell] : 0;
}

bool CScheduleGrid::PaintCell(const tagCell& stCell) {
  if (m_pSchedule == nullptr || m_nTool == kNoTool) return false;
  uint8_t* pSlots = &m_pSchedule->Schedule[stCell.nDay][kSlotsPerCell * stCell.nCell];
  const auto byValue = static_cast<uint8_t>(m_nTool);
  if (std::all_of(pSlots, pSlots + kSlotsPerCell, [&](uint8_t bySlot) { return bySlot == byValue; })) return false;
  // All six slots: a cell stands for its whole half hour.
  std::fill(pSlots, pSlots + kSlotsPerCell, byValue);
  return true;
}

// A press outside the cells keeps the former anchor; one inside moves it even if the cell already
// has the tool's value.
bool CScheduleGrid::Press(int32_t nX, int32_t nY) {
  const std::optional<tagCell> optCell = CellAt(nX, nY);
  if (!optCell) return false;
  m_nAnchorX = nX;
  m_nAnchorY = nY;
  return PaintCell(*optCell);
}

bool CScheduleGrid::Drag(int32_t nX, int32_t nY) {
  if (m_nTool == kNoTool || !CellAt(nX, nY)) return false;
  // The anchor may lie outside the grid (no press inside it yet): the rectangle is cut to the grid.
  const int32_t nRight = m_stRect.nLeft + m_stRect.nWidth - 1;
  const int32_t nBottom = m_stRect.nTop + m_stRect.nHeight - 1;
  const int32_t nX0 = std::clamp(std::min(nX, m_nAnchorX), m_stRect.nLeft, nRight);
  const int32_t nX1 = std::clamp(std::max(nX, m_nAnchorX), m_stRect.nLeft, nRight);
  const int32_t nY0 = std::clamp(std::min(nY, m_nAnchorY), m_stRect.nTop, nBottom);
  const int32_t nY1 = std::clamp(std::max(nY, m_nAnchorY), m_stRect.nTop, nBottom);
  // Columns and rows of the corners; the whole-pixel remainder at the edges counts as the last.
  auto column = [&](int32_t nPixel) {
    return std::clamp(static_cast<int32_t>((nPixel - m_stRect.nLeft) / CellWidth()), 0, kScheduleCells - 1);
  };
  auto row = [&](int32_t nPixel) {
    return std::clamp(static_cast<int32_t>((nPixel - m_stRect.nTop) / CellHeight()), 0, kScheduleDays - 1);
  };
  // The |= still calls PaintCell after the first change; a short-circuiting || would leave the
  // remaining cells unpainted.
  bool bChanged = false;
  for (int32_t nDay = row(nY0); nDay <= row(nY1); ++nDay)
    for (int32_t nCell = column(nX0); nCell <= column(nX1); ++nCell) bChanged |= PaintCell({nDay, nCell});
  return bChanged;
}

TimeSchedule ArmingScheduleCopy(const TimeSchedule& stRecord) {
  TimeSchedule stCopy = stRecord;
  for (auto& abyDay : stCopy.Schedule)
    for (int32_t nCell = 0; nCell < kScheduleCells; ++nCell)
      if (abyDay[kSlotsPerCell * nCell] != 0) abyDay[kSlotsPerCell * nCell] = 1;
  return stCopy;
}

// nTarget -1 means every channel. Rejected arguments return nullptr just as success does; only a
// refused send gives a text id.
const char* CopyRecordSchedule(NCL::ICiu& ciu, int32_t hUser, CConfigStore& store, int32_t nSource, int32_t nTarget) {
  const int32_t nChannels = CConfigStore::ChannelCount();
  if (nSource < 0 || nSource >= nChannels || nTarget < -1 || nTarget >= nChannels || nTarget == nSource) return nullptr;
  auto pBlock = std::make_unique<RecordScheduleStruct>(store.m_stSchedule.stWorking);
  for (int32_t n = 0; n < nChannels; ++n)
    if (nTarget == -1 || n == nTarget) pBlock->RecordTime[n] = store.m_stSchedule.stWorking.RecordTime[nSource];
  if (SendBlock(ciu, hUser, 110, *pBlock) != 0) return "IDS_ERROR";
  // The working copy follows only after the device accepted the block, so a refusal leaves it as
  // it was.
  store.m_stSchedule.stWorking = *pBlock;
  return nullptr;
}

}  // namespace NvrConfig
