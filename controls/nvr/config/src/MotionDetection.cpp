/*
 * Edits the actions, arming and schedules for motion and video loss, and holds the cell grid on
 * which a motion area is drawn. CMotionGrid loads the area from a motion record, changes its own
 * copy through Press, Move and Release, and writes back only when StoreInto is called. One mutex
 * guards the grid and the drag state, so Snapshot gives a consistent copy while another thread
 * edits.
 */
#include "MotionDetection.h"

#include <algorithm>
#include <cstring>

#include "ConfigStore.h"

namespace NvrConfig {

tagOutputBoxes OutputBoxes(const HandleExceptionStruct& stActions, int32_t nAlarmOutputs) {
  tagOutputBoxes stBoxes;
  stBoxes.bSwitch = (stActions.HandleType & kActionAlarmOutputs) != 0;
  const int32_t nShown = stBoxes.bSwitch ? ClampCount(nAlarmOutputs, kMaxAlarmOutputs) : 0;
  for (int32_t j = 0; j < kMaxAlarmOutputs; ++j) {
    stBoxes.abShown[j] = j < nShown;
    // Taken from the mask whether or not the box is shown, so hidden outputs keep their state when
    // the switch is off.
    stBoxes.abChecked[j] = (static_cast<uint32_t>(stActions.AlarmOutChannelMask) & (1u << j)) != 0;
  }
  return stBoxes;
}

int32_t AlarmOutputCount() {
  return ClampCount(CConfigStore::Instance().DeviceInfo().stWorking.AlarmOutChannels, kMaxAlarmOutputs);
}

void SetAction(HandleExceptionStruct& stActions, uint32_t dwBit, bool bOn) {
  stActions.HandleType = bOn ? (stActions.HandleType | dwBit) : (stActions.HandleType & ~dwBit);
}

void SetAlarmOutput(HandleExceptionStruct& stActions, int32_t nOutput, bool bOn) {
  // Also keeps the shift count below valid; an output outside the range changes nothing.
  if (nOutput < 0 || nOutput >= kMaxAlarmOutputs) return;
  auto dwMask = static_cast<uint32_t>(stActions.AlarmOutChannelMask);
  dwMask = bOn ? (dwMask | (1u << nOutput)) : (dwMask & ~(1u << nOutput));
  stActions.AlarmOutChannelMask = static_cast<int32_t>(dwMask);
}

bool EmailOffered() { return CConfigStore::Instance().m_stCustom.stWorking.Email.WorkMode == 1; }

int32_t ArmingPosition(const TimeSchedule& stSchedule) { return stSchedule.State != 0 ? 1 : 0; }

void StoreMotionArming(MotionStruct& stMotion, int32_t nPosition) {
  stMotion.MotionTime.State = static_cast<uint8_t>(nPosition == 0 ? 0 : 1);
}

TimeSchedule MotionScheduleForEditing(const MotionStruct& stMotion) {
  TimeSchedule stSchedule = stMotion.MotionTime;
  // Both flags are set on the copy only; the stored schedule keeps its own arming state.
  stSchedule.Valid = 1;
  stSchedule.State = 1;
  return stSchedule;
}

void StoreLossArming(VILostStruct& stLoss, int32_t nPosition) {
  stLoss.VILostTime.State = static_cast<uint8_t>(nPosition == 0 ? 0 : 1);
}

TimeSchedule LossScheduleForEditing(const VILostStruct& stLoss) {
  TimeSchedule stSchedule{};
  stSchedule.Valid = 1;
  // Only the time grid is taken over; the other fields stay zero apart from the two flags set
  // here.
  std::memcpy(stSchedule.Schedule, stLoss.VILostTime.Schedule, sizeof stSchedule.Schedule);
  stSchedule.State = 1;
  return stSchedule;
}

void TakeLossScheduleGrid(VILostStruct& stLoss, const TimeSchedule& stEdited) {
  // State is not copied back, since the edited schedule always starts with it set and would arm a
  // disarmed channel.
  std::memcpy(stLoss.VILostTime.Schedule, stEdited.Schedule, sizeof stLoss.VILostTime.Schedule);
}

const char* CMotionGrid::CheckScope(const MotionStruct& stMotion) {
  const bool bColumns = stMotion.XScope >= 1 && stMotion.XScope <= kMaxScope;
  const bool bRows = stMotion.YScope >= 1 && stMotion.YScope <= kMaxScope;
  return bColumns && bRows ? nullptr : "IDS_CAMERA_MOVE_AREA_SCOPE_ERROR";
}

void CMotionGrid::Load(const MotionStruct& stMotion, int32_t nWidth, int32_t nHeight) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_stGrid = tagSnapshot{};
  m_eDrag = eDrag::eNone;
  // A record with a bad scope leaves the freshly reset grid in place, which keeps the divisions
  // below from meeting a zero.
  if (CheckScope(stMotion) != nullptr) return;
  m_stGrid.nColumns = stMotion.XScope;
  m_stGrid.nRows = stMotion.YScope;
  m_stGrid.nCellWidth = static_cast<int32_t>(static_cast<double>(std::max(nWidth, 0)) / m_stGrid.nColumns);
  // The bottom 36 pixels hold the dialog's buttons.
  m_stGrid.nCellHeight = std::max(nHeight - 36, 0) / m_stGrid.nRows;
  for (int32_t r = 0; r < m_stGrid.nRows; ++r)
    for (int32_t k = 0; k < m_stGrid.nColumns; ++k)
      m_stGrid.abCells[r][k] = stMotion.MotionScope[kMaxScope * r + k] != 0 ? 1 : 0;
}

void CMotionGrid::StoreInto(MotionStruct& stMotion) const {
  std::lock_guard<std::mutex> guard(m_lock);
  for (int32_t r = 0; r < m_stGrid.nRows; ++r)
    for (int32_t k = 0; k < m_stGrid.nColumns; ++k) stMotion.MotionScope[kMaxScope * r + k] = m_stGrid.abCells[r][k];
}

// Takes no lock itself, so callers must hold m_lock. Cell sizes are rounded down, leaving edge
// pixels outside the grid: a width of 100 over 8 columns gives cells of 12, and x = 97 falls in
// column 8, which is refused.
bool CMotionGrid::CellAt(int32_t nX, int32_t nY, int32_t& nRow, int32_t& nColumn) const {
  if (m_stGrid.nCellWidth <= 0 || m_stGrid.nCellHeight <= 0 || nX < 0 || nY < 0) return false;
  nColumn = nX / m_stGrid.nCellWidth;
  nRow = nY / m_stGrid.nCellHeight;
  return nColumn < m_stGrid.nColumns && nRow < m_stGrid.nRows;
}

void CMotionGrid::Press(int32_t nX, int32_t nY, bool bSet) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nRow = 0;
  int32_t nColumn = 0;
  // A press outside the cells starts no drag, so the moves that follow have no effect.
  if (!CellAt(nX, nY, nRow, nColumn)) return;
  m_nAnchorX = nX;
  m_nAnchorY = nY;
  m_stGrid.abCells[nRow][nColumn] = bSet ? 1 : 0;
  m_eDrag = bSet ? eDrag::eSet : eDrag::eClear;
}

void CMotionGrid::Move(int32_t nX, int32_t nY) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_eDrag == eDrag::eNone || m_stGrid.nCellWidth <= 0 || m_stGrid.nCellHeight <= 0) return;
  const int32_t nLeft = std::min(m_nAnchorX, nX);
  const int32_t nRight = std::max(m_nAnchorX, nX);
  const int32_t nTop = std::min(m_nAnchorY, nY);
  const int32_t nBottom = std::max(m_nAnchorY, nY);
  const uint8_t byValue = m_eDrag == eDrag::eSet ? 1 : 0;
  // Sets each cell that the rectangle from anchor to pointer touches. With cells 10 wide, a drag
  // from 25 to 42 covers columns 2 to 4. Cells are not restored when the rectangle shrinks again.
  for (int32_t r = 0; r < m_stGrid.nRows; ++r) {
    const int32_t nCellTop = r * m_stGrid.nCellHeight;
    if (nCellTop > nBottom || nCellTop + m_stGrid.nCellHeight <= nTop) continue;
    for (int32_t k = 0; k < m_stGrid.nColumns; ++k) {
      const int32_t nCellLeft = k * m_stGrid.nCellWidth;
      if (nCellLeft > nRight || nCellLeft + m_stGrid.nCellWidth <= nLeft) continue;
      m_stGrid.abCells[r][k] = byValue;
    }
  }
}

void CMotionGrid::Release() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_eDrag = eDrag::eNone;
  m_nAnchorX = m_nAnchorY = 0;
}

CMotionGrid::tagSnapshot CMotionGrid::Snapshot() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_stGrid;
}

}  // namespace NvrConfig
