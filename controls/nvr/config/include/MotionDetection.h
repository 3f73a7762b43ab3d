#pragma once

// The motion detection and video-loss dialogs without Qt (the linked actions, the alarm output
// boxes, the arming mode) and the motion area: the grid of cells the user paints over the live
// picture. The player's thread draws the grid while the UI thread edits it, so the grid is kept
// under a lock and the drawing works on a copy.

#include <cstdint>
#include <mutex>

#include "ClientConfigTypes.h"

namespace NvrConfig {

// HandleType bits of the linked actions.
constexpr uint32_t kActionMonitor = 0x01;
constexpr uint32_t kActionSound = 0x02;
constexpr uint32_t kActionRecord = 0x04;
constexpr uint32_t kActionSnapshot = 0x08;
constexpr uint32_t kActionAlarmOutputs = 0x10;
constexpr uint32_t kActionAlarmCentre = 0x20;
constexpr uint32_t kActionPtz = 0x40;
constexpr uint32_t kActionEmail = 0x80;

// The eight alarm output boxes: shown below the device's output count while the output action is
// on; checked by the bits of AlarmOutChannelMask (bits of hidden boxes are kept).
struct tagOutputBoxes {
  bool bSwitch = false;
  bool abShown[8] = {};
  bool abChecked[8] = {};
};
tagOutputBoxes OutputBoxes(const HandleExceptionStruct& stActions, int32_t nAlarmOutputs);
// The device's alarm output count (device information), at most 8.
int32_t AlarmOutputCount();
void SetAction(HandleExceptionStruct& stActions, uint32_t dwBit, bool bOn);
void SetAlarmOutput(HandleExceptionStruct& stActions, int32_t nOutput, bool bOn);
// The e-mail action can be chosen only while the device offers e-mail.
bool EmailOffered();

// The arming mode list: position 0 always armed (State 0), 1 by the schedule.
int32_t ArmingPosition(const TimeSchedule& stSchedule);

// The motion dialog's OK: the State byte takes the list's position.
void StoreMotionArming(MotionStruct& stMotion, int32_t nPosition);
// What the motion dialog hands to the schedule dialog, and takes back on its OK (all of it).
TimeSchedule MotionScheduleForEditing(const MotionStruct& stMotion);

// The video-loss list (written at once): position 0 State 0, any other position State 1. A State
// read from the device (2, say) stays until the user chooses.
void StoreLossArming(VILostStruct& stLoss, int32_t nPosition);
// The schedule dialog gets the grid with Present 1 and State 1; only the grid comes back.
TimeSchedule LossScheduleForEditing(const VILostStruct& stLoss);
void TakeLossScheduleGrid(VILostStruct& stLoss, const TimeSchedule& stEdited);

// The motion area's grid: XScope columns and YScope rows of the 32 x 32 cells.
class CMotionGrid {
 public:
  static constexpr int32_t kMaxScope = 32;
  enum class eDrag { eNone, eSet, eClear };

  // null, or the key of the message when the record's scope cannot be laid out (a column or row
  // count of 0 or above 32); the area dialog then refuses to open.
  static const char* CheckScope(const MotionStruct& stMotion);

  // Takes the record's scope and cells; the cell size in pixels from the window's client size.
  void Load(const MotionStruct& stMotion, int32_t nWidth, int32_t nHeight);
  // The cells back into the record (on OK).
  void StoreInto(MotionStruct& stMotion) const;

  void Press(int32_t nX, int32_t nY, bool bSet);
  void Move(int32_t nX, int32_t nY);
  void Release();

  struct tagSnapshot {
    int32_t nColumns = 0, nRows = 0, nCellWidth = 0, nCellHeight = 0;
    uint8_t abCells[kMaxScope][kMaxScope] = {};  // 0 or 1
  };
  // A copy for drawing (any thread): cells not 0 read as 1.
  tagSnapshot Snapshot() const;

 private:
  // The cell under a point, or false.
  bool CellAt(int32_t nX, int32_t nY, int32_t& nRow, int32_t& nColumn) const;

  mutable std::mutex m_lock;
  tagSnapshot m_stGrid;
  eDrag m_eDrag = eDrag::eNone;
  int32_t m_nAnchorX = 0, m_nAnchorY = 0;
};

}  // namespace NvrConfig
