#pragma once

// The alarm group without Qt: the alarm input and output pages, the exception page, and the
// dialogs they open (screen display, arming schedule, PTZ, record and snapshot linkage). All of
// them edit the working copy of block 117 (or a private copy that the caller takes back on OK).

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "CameraTabModel.h"

namespace CameraConfig {

namespace AlarmIn {
constexpr std::size_t kType = 4, kHandle = 8, kHandleType = 12, kRecordMask = 16, kSnapshotMask = 20,
                      kOutputMask = 24, kPtzAction = 28, kPtzIndex = 92, kMonitorMask = 156, kSchedule = 160,
                      kArming = 2180, kHandleSize = 152, kScheduleSize = 2024;
constexpr uint32_t kSound = 0x02, kRecord = 0x04, kSnapshot = 0x08, kOutput = 0x10, kCentre = 0x20, kPtz = 0x40,
                   kEmail = 0x80;
constexpr std::size_t kCapture = 12;  // apply flag, count, interval of the whole block
}  // namespace AlarmIn

// ----- Screen display linkage: which boxes a device type has, by flag bit.
struct tagDisplayBox {
  uint8_t byBit;
  int32_t nControl;
};
std::vector<tagDisplayBox> ScreenDisplayBoxes(int32_t nDeviceType);
// The flags the dialog shows (bits the type has no box for dropped) and returns on OK.
uint8_t ScreenDisplayFlags(int32_t nDeviceType, uint8_t byFlags);

// ----- Arming schedule: 7 days x 48 half-hour cells over the 288 slots of each day.
class CArmingScheduleModel {
 public:
  explicit CArmingScheduleModel(std::vector<uint8_t> vecRecord);
  // The legend icons: 1 armed, 0 not armed; none chosen at start.
  void ChooseValue(uint8_t byValue) { m_nPaintValue = byValue; }
  // A press in cell (day, column); nothing while no value is chosen.
  void Press(int32_t nDay, int32_t nColumn);
  // A drag with the button down: every cell of the rectangle from the press cell to this one.
  void DragTo(int32_t nDay, int32_t nColumn);
  uint8_t Cell(int32_t nDay, int32_t nColumn) const;
  const std::vector<uint8_t>& Record() const { return m_vecRecord; }

 private:
  void Paint(int32_t nDay, int32_t nColumn);
  std::vector<uint8_t> m_vecRecord;
  int32_t m_nPaintValue = 2;  // none
  int32_t m_nAnchorDay = -1, m_nAnchorColumn = -1;
};

// ----- Exception page.
class CExceptionPageModel {
 public:
  explicit CExceptionPageModel(CCameraTabModel& tabs);
  struct tagView {
    int32_t nPosition = 0, nType = 0;
    bool bRecord = false, bRecordEnabled = false, bSound = false, bPrompt = false;
    bool bCentre = false, bCentreShown = true, bCentreEnabled = false;
    bool bEmail = false, bEmailShown = true, bEmailEnabled = false;
    bool bOutputsShown = false, bOutputs = false, bAllOutputs = false;
    std::vector<bool> vecOutputs;  // the n output boxes
  };
  const tagView& View() const { return m_stView; }
  // The list position (0..3) chosen.
  void ShowPosition(int32_t nPosition);
  void SetFlag(uint32_t dwBit, bool bOn);
  void SetOutputs(bool bOn);
  void SetOutput(int32_t nOutput, bool bOn);
  void SetAllOutputs(bool bOn);

 private:
  std::size_t Record() const;
  CCameraTabModel& m_tabs;
  int32_t m_nOutputs;
  tagView m_stView;
};

// ----- Linkage dialogs.
class CPtzLinkageModel {
 public:
  // A copy of an input record (2,184 bytes) whose linkage part the dialog edits; channel 1.
  explicit CPtzLinkageModel(std::vector<uint8_t> vecRecord);
  void ChooseAction(int32_t nAction);  // 0 none, 1 preset, 2 cruise, 3 track
  // A typed number: what the edit shows after it (within the action's limits).
  int32_t OnNumber(int32_t nAction, const std::string& strText);
  int32_t Remembered(int32_t nAction) const { return nAction >= 1 && nAction <= 3 ? m_anRemembered[nAction - 1] : 0; }
  int32_t Action() const;
  int32_t Index() const;
  const std::vector<uint8_t>& Record() const { return m_vecRecord; }

 private:
  std::vector<uint8_t> m_vecRecord;
  int32_t m_anRemembered[3] = {};
};

// The record linkage dialog: the channels a linkage records (bit c = channel c + 1).
class CRecordLinkageModel {
 public:
  CRecordLinkageModel(uint32_t dwChannels, int32_t nChannelCount)
      : m_dwChannels(dwChannels), m_nChannelCount(std::clamp(nChannelCount, 0, 16)) {}
  // Boxes of channels from the count up are hidden.
  bool Shown(int32_t nChannel) const { return nChannel >= 0 && nChannel < m_nChannelCount; }
  bool Checked(int32_t nChannel) const { return nChannel >= 0 && nChannel < 16 && (m_dwChannels >> nChannel & 1); }
  // The all box at start: every shown channel checked (also with no channel at all).
  bool AllCheckedAtStart() const;
  // A channel box: its bit; the all box is not updated.
  void SetChannel(int32_t nChannel, bool bOn);
  // The all box: the bits of the shown channels.
  void SetAll(bool bOn);
  uint32_t Channels() const { return m_dwChannels; }

 private:
  uint32_t m_dwChannels;
  int32_t m_nChannelCount;
};

class CSnapLinkageModel {
 public:
  CSnapLinkageModel(int32_t nCount, int32_t nInterval, uint32_t dwChannels)
      : m_nCount(nCount), m_nInterval(nInterval), m_dwChannels(dwChannels) {}
  // A typed count: false and the previous value back for one above 60 or below 0.
  bool OnCount(int64_t nCount);
  bool OnInterval(int64_t nInterval);
  bool IntervalEnabled() const { return m_nCount > 1; }
  // OK: null and channel 1 added, or the key of the refusal.
  const char* Confirm(int64_t nInterval);
  int32_t Count() const { return m_nCount; }
  int32_t Interval() const { return m_nInterval; }
  uint32_t Channels() const { return m_dwChannels; }

 private:
  int32_t m_nCount, m_nInterval;
  uint32_t m_dwChannels;
};

// ----- Alarm input page.
class CAlarmInPageModel {
 public:
  explicit CAlarmInPageModel(CCameraTabModel& tabs);
  struct tagView {
    std::vector<std::string> vecInputKeys;  // IDS_ALARM_CHANNEL_001 ...
    int32_t nSelected = -1;
    std::string strName;
    int32_t nType = 0;
    bool bArming = false, bArmingEnabled = false, bScheduleEnabled = false;
    bool bRecord = false, bSnapshot = false, bSnapshotSetEnabled = false, bOutput = false;
    bool bCentre = false, bCentreEnabled = false, bPtz = false, bPtzSetEnabled = false;
    bool bEmail = false, bEmailEnabled = false;
    bool bScreen = false, bScreenSetEnabled = false;  // a monitor mask other than 0
  };
  const tagView& View() const { return m_stView; }
  void Select(int32_t nInput);
  void SetType(int32_t nType);
  void SetArming(bool bOn);
  // The linkage lists by HandleType bit.
  void SetLinkage(uint32_t dwBit, bool bOn);
  std::vector<uint8_t> Schedule() const;
  void SetSchedule(const std::vector<uint8_t>& vecSchedule);
  CSnapLinkageModel SnapshotDialog() const;
  void TakeSnapshotDialog(const CSnapLinkageModel& dialog);
  // The copy the PTZ dialog works on (first two words 1), and its result on OK.
  std::vector<uint8_t> PtzDialogRecord() const;
  void TakePtzDialogRecord(const std::vector<uint8_t>& vecRecord);
  // The screen display linkage: switching it on shows the input on the main output (a mask kept
  // where one is set), switching it off clears the monitor mask. The screen display dialog shows
  // the mask's flags of the device's outputs and hands its choice back on OK.
  void SetScreen(bool bOn);
  uint8_t ScreenFlags() const;
  void TakeScreenFlags(uint8_t byFlags);
  // The name and font from the font dialog: the name is stored; with a good rendering the
  // lattice and font too and the view shows it. The unit's result (IDS_SAVE_ERROR_005 shown).
  int32_t SetNameAndFont(const std::string& strName, const LatticeFont& stFont);

 private:
  std::size_t Record() const { return 24 + 2184 * static_cast<std::size_t>(m_stView.nSelected); }
  std::vector<uint8_t>& Alarm() { return m_tabs.Mirror().Working(eBlock::eAlarm); }
  const std::vector<uint8_t>& Alarm() const { return m_tabs.Mirror().Working(eBlock::eAlarm); }
  CCameraTabModel& m_tabs;
  tagView m_stView;
};

// ----- Alarm output page.
class CAlarmOutPageModel {
 public:
  explicit CAlarmOutPageModel(CCameraTabModel& tabs);
  struct tagView {
    std::vector<std::string> vecOutputKeys;
    int32_t nSelected = -1;
    std::string strName;
    bool bArming = false, bArmingEnabled = false, bScheduleEnabled = false;
    int32_t nHoldEntry = 0;
    bool bMinutesShown = false;
    std::string strMinutes;
  };
  const tagView& View() const { return m_stView; }
  void SetArming(bool bOn);
  void SetHoldEntry(int32_t nEntry);
  // Typed minutes: what the edit shows after it.
  std::string OnMinutes(const std::string& strText);
  std::vector<uint8_t> Schedule() const;
  void SetSchedule(const std::vector<uint8_t>& vecSchedule);
  int32_t SetNameAndFont(const std::string& strName, const LatticeFont& stFont);
  void Show();

 private:
  std::size_t Record() const { return 34968 + 2032 * static_cast<std::size_t>(m_stView.nSelected); }
  std::vector<uint8_t>& Alarm() { return m_tabs.Mirror().Working(eBlock::eAlarm); }
  const std::vector<uint8_t>& Alarm() const { return m_tabs.Mirror().Working(eBlock::eAlarm); }
  CCameraTabModel& m_tabs;
  tagView m_stView;
};

}  // namespace CameraConfig
