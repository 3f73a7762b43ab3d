/*
 * Holds the state behind the image dialogs: display parameters, image-mode periods, lens level,
 * motion detection, the user-defined image mode and the image-mode page. Most models edit a
 * private copy of a record, keep a view beside it and change both together, so that a cancelled
 * dialog leaves the mirror alone. The display and user-defined models send their record to the
 * camera in Apply and then update the mirror's snapshot. The motion and period models just hold
 * the edited bytes, while the image-mode page writes directly into the working copy.
 */
#include "ImageDialogsModel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "BlockIo.h"
#include "DisplayParams.h"

namespace CameraConfig {

namespace {

// The last second of the day, 23:59:59. As the end of a period it means that no further period
// follows.
constexpr int32_t kEndOfDay = 86399;

NvrConfig::tagClock ClockFrom(const tagDayTime& stTime) { return {stTime.nHour, stTime.nMinute, stTime.nSecond}; }

}  // namespace

// The result has the requested length in any case: bytes past the block's end come out as zero.
// Offset 8 and length 4 on a block of 10 bytes give two bytes and two zeros.
std::vector<uint8_t> BlockPart(const std::vector<uint8_t>& vecBlock, std::size_t offset, std::size_t length) {
  std::vector<uint8_t> vecPart(length, 0);
  if (offset < vecBlock.size())
    std::copy_n(vecBlock.begin() + static_cast<std::ptrdiff_t>(offset), std::min(length, vecBlock.size() - offset),
                vecPart.begin());
  return vecPart;
}

void PutBlockPart(std::vector<uint8_t>& vecBlock, std::size_t offset, const std::vector<uint8_t>& vecPart,
                  std::size_t length) {
  // The counterpart of BlockPart. The target never grows: the length is cut to what the part holds
  // and what fits behind the offset, and an offset past the end writes nothing.
  if (offset > vecBlock.size()) return;
  length = std::min({length, vecPart.size(), vecBlock.size() - offset});
  std::copy_n(vecPart.begin(), length, vecBlock.begin() + static_cast<std::ptrdiff_t>(offset));
}

tagDayTime DayTimeOf(int32_t nSeconds) {
  // A stored end of 86400 or more has no clock time within the day and is shown as 23:59:59.
  if (nSeconds >= 86400) return {23, 59, 59};
  const NvrConfig::tagClock stClock = NvrConfig::ClockOf(nSeconds);
  return {stClock.nHour, stClock.nMinute, stClock.nSecond};
}

// The clamp keeps a bad value from the device from being used as a template index when Isp::Word
// computes an offset.
int32_t Isp::CurrentTemplate(const std::vector<uint8_t>& vecIsp) { return std::clamp(Get32(vecIsp, kTemplate), 0, 5); }

// ----- Display parameters.

CDisplayParamModel::CDisplayParamModel(CCameraTabModel& tabs, int32_t nChannel, std::vector<uint8_t> vecRecord)
    : m_tabs(tabs), m_nChannel(std::clamp(nChannel, 0, 15)), m_vecRecord(std::move(vecRecord)) {
  // A fixed size is needed: Apply compares the record with a part of exactly kColorSize bytes, and
  // Ok copies a struct out of it.
  m_vecRecord.resize(Picture::kColorSize, 0);
  LoadSection(0);
}

// Gives the offset of a value inside the record for the section on show, so m_stView.nSection must
// be set before it is called. Contrast leaves the switch and takes the final return.
std::size_t CDisplayParamModel::Field(eValue eWhich) const {
  const std::size_t section = Color::Section(static_cast<std::size_t>(m_stView.nSection));
  switch (eWhich) {
    case eValue::eBrightness: return section + Color::kBrightness;
    case eValue::eHue: return section + Color::kHue;
    case eValue::eSaturation: return section + Color::kSaturation;
    case eValue::eContrast: break;
  }
  return section + Color::kContrast;
}

// Switches the view to another section of the same record; edits made in the section left behind
// are already in m_vecRecord.
void CDisplayParamModel::LoadSection(int32_t nSection) {
  m_stView.nSection = std::clamp(nSection, 0, 3);
  const std::size_t section = Color::Section(static_cast<std::size_t>(m_stView.nSection));
  m_stView.stBegin = DayTimeOf(Get32(m_vecRecord, section + Color::kBegin));
  m_stView.stEnd = DayTimeOf(Get32(m_vecRecord, section + Color::kEnd));
  for (int32_t i = 0; i < 4; ++i) m_stView.anValues[i] = Get32(m_vecRecord, Field(static_cast<eValue>(i)));
  m_stView.bPickersEnabled = m_stView.nSection != 0;
  // Section 0 is the one without time pickers. Its end is shown as the end of the day whatever the
  // record holds, and the record is not changed.
  if (m_stView.nSection == 0) m_stView.stEnd = {23, 59, 59};
  m_stView.bTimeRowShown = Get32(m_tabs.Mirror().Working(eBlock::eCustom), Custom::kTimeSections) == 1;
}

void CDisplayParamModel::SetBegin(const tagDayTime& stTime) {
  const std::size_t section = Color::Section(static_cast<std::size_t>(m_stView.nSection));
  Set32(m_vecRecord, section + Color::kBegin, NvrConfig::StartTimeOf(ClockFrom(stTime)));
  m_stView.stBegin = stTime;
}

// Returns the time as the picker should show it. The seconds are taken from stClock after
// StopTimeOf has worked on it, so the display agrees with the value stored.
tagDayTime CDisplayParamModel::SetEnd(tagDayTime stTime) {
  NvrConfig::tagClock stClock = ClockFrom(stTime);
  const int32_t nEnd = NvrConfig::StopTimeOf(stClock);
  Set32(m_vecRecord, Color::Section(static_cast<std::size_t>(m_stView.nSection)) + Color::kEnd, nEnd);
  stTime.nSecond = stClock.nSecond;
  m_stView.stEnd = stTime;
  return stTime;
}

void CDisplayParamModel::SetValue(eValue eWhich, int32_t nPosition) {
  // The position is limited before it is stored, so the record and the view receive the same
  // value.
  nPosition = std::clamp(nPosition, 0, Maximum(eWhich));
  Set32(m_vecRecord, Field(eWhich), nPosition);
  m_stView.anValues[static_cast<int32_t>(eWhich)] = nPosition;
}

// Validates without sending. CheckChromaSections returns a message key for the first problem it
// reports, or null if the sections are acceptable.
bool CDisplayParamModel::Ok() {
  ChromaStruct stChroma{};
  std::memcpy(&stChroma, m_vecRecord.data(), sizeof stChroma);
  const char* pszKey = NvrConfig::CheckChromaSections(stChroma);
  if (pszKey == nullptr) return true;
  m_tabs.View().ShowMessage(pszKey, "IDS_ERROR", eIcon::eError);
  return false;
}

bool CDisplayParamModel::Apply() {
  CCameraMirror& mirror = m_tabs.Mirror();
  const std::size_t record = Picture::kColor + Picture::kColorSize * static_cast<std::size_t>(m_nChannel);
  // Nothing differs from the working copy: this counts as success and the camera is not contacted.
  if (BlockPart(mirror.Working(eBlock::ePicture), record, Picture::kColorSize) == m_vecRecord) return true;
  // The request is an empty block with word 0 set and this channel's record filled in. Unsaved
  // edits for other channels or pages are therefore not sent with it.
  std::vector<uint8_t> vecImage(BlockInfo(eBlock::ePicture).dwSize, 0);
  Set32(vecImage, 0, 1);
  PutBlockPart(vecImage, record, m_vecRecord);
  if (SendBlock(m_tabs.Link(), m_tabs.Device().hUser, BlockInfo(eBlock::ePicture), vecImage) != 0) {
    m_tabs.View().ShowMessage("IDS_OPERFAILED", "IDS_PROMPT", eIcon::eInformation);
    return false;
  }
  // The camera holds the record now: the working copy and the snapshot both say so, so neither
  // a Cancel nor the save of all pages sends or keeps an older record.
  PutBlockPart(mirror.Snapshot(eBlock::ePicture), record, m_vecRecord);
  PutBlockPart(mirror.Working(eBlock::ePicture), record, m_vecRecord);
  return true;
}

bool CDisplayParamModel::RestoreDefaults() {
  const int32_t nSection = m_stView.nSection;
  // The sections are passed as a bit mask: section 2 is sent as 4. The camera resets its own
  // values, which is why the block has to be read back afterwards.
  if (m_tabs.Link().SetChromaDefault(m_tabs.Device().hUser, static_cast<uint32_t>(m_nChannel), 1u << nSection) != 0) {
    m_tabs.View().ShowMessage("IDS_OPERFAILED", "IDS_PROMPT", eIcon::eInformation);
    return false;
  }
  std::vector<uint8_t> vecRead;
  if (ReadBlock(m_tabs.Link(), m_tabs.Device().hUser, BlockInfo(eBlock::ePicture), vecRead) != 0) return false;
  // Only this channel's colour record changed on the camera: the other pages' unsaved edits of
  // the block stay in the working copy.
  const std::size_t record = Picture::kColor + Picture::kColorSize * static_cast<std::size_t>(m_nChannel);
  // Takes the whole colour record, so all sections of the dialog now show what the camera holds.
  m_vecRecord = BlockPart(vecRead, record, Picture::kColorSize);
  PutBlockPart(m_tabs.Mirror().Working(eBlock::ePicture), record, m_vecRecord);
  PutBlockPart(m_tabs.Mirror().Snapshot(eBlock::ePicture), record, m_vecRecord);
  LoadSection(nSection);
  return true;
}

// ----- Image-mode time periods.

CImageModeTimeModel::CImageModeTimeModel(std::vector<uint8_t> vecBlock) : m_vecBlock(std::move(vecBlock)) {
  // The block holds four periods of four words at most. The rows are made to join up: each begins
  // where the one before ends, whatever begin is stored, and the last one ends at 23:59:59.
  m_vecBlock.resize(4 * Isp::kModeTimeWords, 0);
  tagDayTime stBegin{0, 0, 0};
  for (int32_t r = 0; r < 4; ++r) {
    tagRow& stRow = m_astRows[static_cast<std::size_t>(r)];
    stRow.stBegin = stBegin;
    stRow.stEnd = r == 3 ? tagDayTime{23, 59, 59} : DayTimeOf(Get32(m_vecBlock, End(r)));
    stRow.nMode = Get32(m_vecBlock, Mode(r));
    stBegin = stRow.stEnd;
  }
  // The last row's end is fixed; below, the first row found to end at the close of the day
  // disables the rows after it.
  m_astRows[3].bEndEnabled = false;
  if (Get32(m_vecBlock, End(0)) == kEndOfDay) {
    for (int32_t r = 1; r < 4; ++r) m_astRows[r].bEndEnabled = m_astRows[r].bModeEnabled = false;
  } else if (Get32(m_vecBlock, End(1)) == kEndOfDay) {
    for (int32_t r = 2; r < 4; ++r) m_astRows[r].bEndEnabled = m_astRows[r].bModeEnabled = false;
  } else if (Get32(m_vecBlock, End(2)) == kEndOfDay) {
    m_astRows[3].bModeEnabled = false;
  }
}

// Besides greying the rows, this clears their enable words, so Ok stops before them and they are
// not stored as active.
void CImageModeTimeModel::DisableFrom(int32_t nRow) {
  for (int32_t r = nRow; r < 4; ++r) {
    m_astRows[static_cast<std::size_t>(r)].bEndEnabled = m_astRows[static_cast<std::size_t>(r)].bModeEnabled = false;
    Set32(m_vecBlock, Enable(r), 0);
  }
}

tagDayTime CImageModeTimeModel::SetEnd(int32_t nRow, tagDayTime stTime) {
  // Row 3 has a fixed end, so rows 0 to 2 are the ones that can be set.
  if (nRow < 0 || nRow > 2) return stTime;
  NvrConfig::tagClock stClock = ClockFrom(stTime);
  int32_t nEnd = NvrConfig::StopTimeOf(stClock);
  stTime.nSecond = stClock.nSecond;
  // Pins the stored value for 23:59:59 to kEndOfDay, whatever StopTimeOf returned, because the
  // comparison below relies on it.
  if (stTime == tagDayTime{23, 59, 59}) nEnd = kEndOfDay;
  Set32(m_vecBlock, End(nRow), nEnd);
  // The other rows are enabled as the successor of the row before them; row 0 has none.
  if (nRow == 0) Set32(m_vecBlock, Enable(0), 1);
  m_astRows[static_cast<std::size_t>(nRow)].stEnd = stTime;
  if (nEnd == kEndOfDay) {
    DisableFrom(nRow + 1);
    return stTime;
  }
  tagRow& stNext = m_astRows[static_cast<std::size_t>(nRow + 1)];
  // The next row starts at this end, in the view and in the block alike, which leaves no gap
  // between the two. Rows further down are not adjusted: an end moved past the next row's own end
  // is left for Ok to refuse.
  stNext.stBegin = stTime;
  Set32(m_vecBlock, Begin(nRow + 1), nEnd);
  Set32(m_vecBlock, Enable(nRow + 1), 1);
  stNext.bModeEnabled = true;
  stNext.bEndEnabled = nRow + 1 < 3;
  // With three ends set, row 3 takes the rest of the day.
  if (nRow == 2) Set32(m_vecBlock, End(3), kEndOfDay);
  return stTime;
}

void CImageModeTimeModel::SetMode(int32_t nRow, int32_t nMode) {
  if (nRow < 0 || nRow > 3) return;
  Set32(m_vecBlock, Mode(nRow), nMode);
  // Choosing a mode also marks the row as in use, even if its times were not touched.
  Set32(m_vecBlock, Enable(nRow), 1);
  m_astRows[static_cast<std::size_t>(nRow)].nMode = nMode;
}

bool CImageModeTimeModel::Ok(IConfigView& view) const {
  // Stops at the first row that is not enabled, so later rows are not examined. A period whose end
  // equals its begin passes.
  for (int32_t r = 0; r < 4 && Get32(m_vecBlock, Enable(r)) == 1; ++r) {
    if (Get32(m_vecBlock, End(r)) < Get32(m_vecBlock, Begin(r))) {
      view.ShowMessage("IDS_CAMERA_IMAGE_PAGE_IMAGEMODETIME_ERR01", "IDS_ERROR", eIcon::eError);
      return false;
    }
  }
  return true;
}

// ----- Lens level.

std::vector<std::string> LensLevelKeys() {
  // The position in this list is the value stored: 0 is N5, 5 is the neutral level and 10 is P5.
  return {"IDS_CAMERA_DISPLAY_LEVEL_N5", "IDS_CAMERA_DISPLAY_LEVEL_N4", "IDS_CAMERA_DISPLAY_LEVEL_N3",
          "IDS_CAMERA_DISPLAY_LEVEL_N2", "IDS_CAMERA_DISPLAY_LEVEL_N1", "IDS_CAMERA_DISPLAY_LEVEL_00",
          "IDS_CAMERA_DISPLAY_LEVEL_P1", "IDS_CAMERA_DISPLAY_LEVEL_P2", "IDS_CAMERA_DISPLAY_LEVEL_P3",
          "IDS_CAMERA_DISPLAY_LEVEL_P4", "IDS_CAMERA_DISPLAY_LEVEL_P5"};
}

int32_t LensLevelItem(const std::vector<uint8_t>& vecIsp) {
  const int32_t nLevel = Get32(vecIsp, Isp::Word(Isp::CurrentTemplate(vecIsp), Isp::kLensLevel));
  // A stored level outside 0..10 is shown as item 0.
  return nLevel >= 0 && nLevel <= 10 ? nLevel : 0;
}

void SetLensLevel(std::vector<uint8_t>& vecIsp, int32_t nItem) {
  if (nItem < 0 || nItem > 10) return;
  // Writes to the template in use, the same word LensLevelItem reads, so the two stay consistent
  // as long as the template does not change in between.
  Set32(vecIsp, Isp::Word(Isp::CurrentTemplate(vecIsp), Isp::kLensLevel), nItem);
}

// ----- Motion detection settings.

CMotionSetModel::CMotionSetModel(std::vector<uint8_t> vecRecord, int32_t nAlarmOutputs, bool bScheduleSupported,
                                 bool bEmailSupported, int32_t nChannelCount)
    : m_vecRecord(std::move(vecRecord)),
      m_nOutputs(std::clamp(nAlarmOutputs, 0, 8)),
      m_bSchedule(bScheduleSupported),
      m_bEmail(bEmailSupported),
      m_nChannelCount(nChannelCount) {
  // Pads or cuts the record to its fixed size, so that the offsets used below stay inside it.
  m_vecRecord.resize(Picture::kMotionSize, 0);
  const int32_t nMode = Get32(m_vecRecord, Motion::kArmingMode);
  m_stView.nArming = nMode != 0 ? 1 : 0;
  m_stView.bArmingEnabled = m_bSchedule;
  m_stView.bScheduleEnabled = m_bSchedule && nMode == 1;
  const uint32_t dwFlags = Flags();
  m_stView.bSound = dwFlags & AlarmIn::kSound;
  m_stView.bCentre = dwFlags & AlarmIn::kCentre;
  m_stView.bEmail = dwFlags & AlarmIn::kEmail;
  m_stView.bEmailEnabled = m_bEmail;
  m_stView.bPtz = m_stView.bPtzSetEnabled = dwFlags & AlarmIn::kPtz;
  m_stView.bSnapshot = m_stView.bSnapshotSetEnabled = dwFlags & AlarmIn::kSnapshot;
  m_stView.bRecord = m_stView.bRecordSetEnabled = dwFlags & AlarmIn::kRecord;
  // The flag alone is not enough: a camera without alarm outputs shows the option as off and hides
  // it, though the bit stays in the record.
  m_stView.bOutputs = (dwFlags & AlarmIn::kOutput) && m_nOutputs > 0;
  m_stView.bOutputsShown = m_nOutputs > 0;
  ShowOutputs();
}

// An output counts as checked if the option is on, the camera has it and its bit is set. With 2
// outputs and mask 0b101, the first is checked and the third is hidden; its bit remains in the
// record.
void CMotionSetModel::ShowOutputs() {
  const bool bOn = Flags() & AlarmIn::kOutput;
  const auto dwMask = static_cast<uint32_t>(Get32(m_vecRecord, Motion::kOutputMask));
  for (int32_t n = 0; n < 8; ++n) {
    m_stView.abOutputShown[n] = bOn && n < m_nOutputs;
    m_stView.abOutputChecked[n] = m_stView.abOutputShown[n] && (dwMask >> n & 1);
  }
}

void CMotionSetModel::SetArming(int32_t nItem) {
  m_stView.nArming = nItem != 0 ? 1 : 0;
  m_stView.bScheduleEnabled = nItem != 0;
  m_vecRecord[Motion::kArmingMode] = static_cast<uint8_t>(nItem != 0 ? 1 : 0);
}

// Changes one bit in the record and the matching view fields. The buttons that open the PTZ,
// snapshot and record settings follow their option. Use SetOutputs for the output bit, since its
// view fields are not updated here.
void CMotionSetModel::SetFlag(uint32_t dwBit, bool bOn) {
  const uint32_t dwFlags = bOn ? Flags() | dwBit : Flags() & ~dwBit;
  Set32(m_vecRecord, Motion::kFlags, static_cast<int32_t>(dwFlags));
  switch (dwBit) {
    case AlarmIn::kSound: m_stView.bSound = bOn; break;
    case AlarmIn::kCentre: m_stView.bCentre = bOn; break;
    case AlarmIn::kEmail: m_stView.bEmail = bOn; break;
    case AlarmIn::kPtz: m_stView.bPtz = m_stView.bPtzSetEnabled = bOn; break;
    case AlarmIn::kSnapshot:
      m_stView.bSnapshot = m_stView.bSnapshotSetEnabled = bOn;
      // Switching the option on resets the selection to the first channel; switching it off leaves
      // the mask alone.
      if (bOn) Set32(m_vecRecord, Motion::kSnapshotMask, 1);
      break;
    case AlarmIn::kRecord:
      m_stView.bRecord = m_stView.bRecordSetEnabled = bOn;
      // Unlike the snapshot mask, the channels chosen earlier are kept and the first one is added:
      // 0b100 becomes 0b101.
      if (bOn) Set32(m_vecRecord, Motion::kRecordMask, Get32(m_vecRecord, Motion::kRecordMask) | 1);
      break;
    default: break;
  }
}

void CMotionSetModel::SetOutputs(bool bOn) {
  const uint32_t dwFlags = bOn ? Flags() | AlarmIn::kOutput : Flags() & ~AlarmIn::kOutput;
  Set32(m_vecRecord, Motion::kFlags, static_cast<int32_t>(dwFlags));
  // Starts again with just the first output. This has to happen before ShowOutputs, which reads
  // the mask from the record.
  if (bOn) Set32(m_vecRecord, Motion::kOutputMask, 1);
  m_stView.bOutputs = bOn;
  ShowOutputs();
}

void CMotionSetModel::SetOutput(int32_t nOutput, bool bOn) {
  // The range protects both the shift and the arrays of eight.
  if (nOutput < 0 || nOutput > 7) return;
  auto dwMask = static_cast<uint32_t>(Get32(m_vecRecord, Motion::kOutputMask));
  dwMask = bOn ? dwMask | 1u << nOutput : dwMask & ~(1u << nOutput);
  Set32(m_vecRecord, Motion::kOutputMask, static_cast<int32_t>(dwMask));
  m_stView.abOutputChecked[nOutput] = bOn && m_stView.abOutputShown[nOutput];
}

std::vector<uint8_t> CMotionSetModel::AreaCells() const { return BlockPart(m_vecRecord, Motion::kCells, Motion::kCellBytes); }
void CMotionSetModel::TakeAreaCells(const std::vector<uint8_t>& vecCells) {
  // BlockPart brings the cells to full length first, so a short vector clears the remaining cells
  // where a direct copy would keep the old ones.
  PutBlockPart(m_vecRecord, Motion::kCells, BlockPart(vecCells, 0, Motion::kCellBytes));
}

// Gives the schedule dialog its own copy with the first and last words set to 1. The record is
// unchanged until TakeSchedule is called with the result.
std::vector<uint8_t> CMotionSetModel::ScheduleCopy() const {
  std::vector<uint8_t> vecSchedule = BlockPart(m_vecRecord, Motion::kSchedule, Motion::kScheduleSize);
  Set32(vecSchedule, 0, 1);
  Set32(vecSchedule, Motion::kScheduleSize - 4, 1);
  return vecSchedule;
}

void CMotionSetModel::TakeSchedule(const std::vector<uint8_t>& vecSchedule) {
  PutBlockPart(m_vecRecord, Motion::kSchedule, BlockPart(vecSchedule, 0, Motion::kScheduleSize));
}

// Lays out the PTZ dialog's block: two words set to 1, the linkage from byte 8 and the schedule
// right behind it. TakePtzBlock reads the same layout back and drops the two leading words; change
// both together.
std::vector<uint8_t> CMotionSetModel::PtzBlock() const {
  std::vector<uint8_t> vecBlock(8 + Motion::kLinkageSize + Motion::kScheduleSize, 0);
  Set32(vecBlock, 0, 1);
  Set32(vecBlock, 4, 1);
  PutBlockPart(vecBlock, 8, BlockPart(m_vecRecord, Motion::kLinkage, Motion::kLinkageSize));
  PutBlockPart(vecBlock, 8 + Motion::kLinkageSize, BlockPart(m_vecRecord, Motion::kSchedule, Motion::kScheduleSize));
  return vecBlock;
}

void CMotionSetModel::TakePtzBlock(const std::vector<uint8_t>& vecBlock) {
  PutBlockPart(m_vecRecord, Motion::kLinkage, BlockPart(vecBlock, 8, Motion::kLinkageSize));
  PutBlockPart(m_vecRecord, Motion::kSchedule, BlockPart(vecBlock, 8 + Motion::kLinkageSize, Motion::kScheduleSize));
}

CRecordLinkageModel CMotionSetModel::RecordDialog() const {
  return CRecordLinkageModel(static_cast<uint32_t>(Get32(m_vecRecord, Motion::kRecordMask)), m_nChannelCount);
}

void CMotionSetModel::TakeRecordDialog(const CRecordLinkageModel& dialog) {
  Set32(m_vecRecord, Motion::kRecordMask, static_cast<int32_t>(dialog.Channels()));
}

// The dialog gathers values from two places: count and interval come from stSettings, the channel
// mask from the record. TakeSnapshotDialog returns each to where it came from.
CSnapLinkageModel CMotionSetModel::SnapshotDialog(const tagSnapSettings& stSettings) const {
  return CSnapLinkageModel(stSettings.nCount, stSettings.nInterval,
                           static_cast<uint32_t>(Get32(m_vecRecord, Motion::kSnapshotMask)));
}

void CMotionSetModel::TakeSnapshotDialog(const CSnapLinkageModel& dialog, tagSnapSettings& stSettings) {
  Set32(m_vecRecord, Motion::kSnapshotMask, static_cast<int32_t>(dialog.Channels()));
  stSettings.nCount = dialog.Count();
  stSettings.nInterval = dialog.Interval();
}

// ----- User-defined image mode.

CUserDefModeModel::CUserDefModeModel(CCameraTabModel& tabs, std::vector<uint8_t> vecRecord)
    : m_tabs(tabs), m_vecRecord(std::move(vecRecord)) {
  m_vecRecord.resize(UserMode::kRecordSize, 0);
  Show();
}

std::vector<std::string> CUserDefModeModel::ExposureTimeKeys(int32_t nVideoStandard) {
  // Standard 2 selects the 50 Hz texts, any other value the 60 Hz ones. Both sets have 14 entries,
  // with suffixes from 01 to 14.
  const char* pszBase = nVideoStandard == 2 ? "IDC_CAMERA_USERDEF_MODE_DLG_EXPTIME50_" : "IDC_CAMERA_USERDEF_MODE_DLG_EXPTIME60_";
  std::vector<std::string> vecKeys;
  for (int32_t i = 1; i <= 14; ++i) {
    char szNumber[16];
    std::snprintf(szNumber, sizeof szNumber, "%02d", i);
    vecKeys.push_back(std::string(pszBase) + szNumber);
  }
  return vecKeys;
}

std::vector<std::string> CUserDefModeModel::ExposureTimeKeys() const {
  return ExposureTimeKeys(Get32(m_tabs.Mirror().Working(eBlock::eDevice), Device::kVideoStandard));
}

// The three gains start at 1, the other bars at 0. Show relies on this minimum to recognise a
// gain.
int32_t CUserDefModeModel::Minimum(eBar eWhich) {
  return eWhich == eBar::eGain || eWhich == eBar::eRedGain || eWhich == eBar::eBlueGain ? 1 : 0;
}

std::size_t CUserDefModeModel::Field(eBar eWhich) {
  switch (eWhich) {
    case eBar::eGain: return UserMode::kGain;
    case eBar::eRedGain: return UserMode::kRedGain;
    case eBar::eBlueGain: return UserMode::kBlueGain;
    case eBar::eNoise2D: return UserMode::kNoise2D;
    case eBar::eNoise3D: return UserMode::kNoise3D;
    case eBar::eSharpness: return UserMode::kSharpness;
    case eBar::eWideDynamic: break;
  }
  return UserMode::kWideDynamic;
}

// Rebuilds the whole view from the record. Each setter writes its word and then calls this, since
// one choice can change the state or label of other controls.
void CUserDefModeModel::Show() {
  m_stView.nWhiteBalance = Get32(m_vecRecord, UserMode::kWhiteBalance);
  m_stView.nExposureMode = Get32(m_vecRecord, UserMode::kExposureMode);
  m_stView.nExposureTime = Get32(m_vecRecord, UserMode::kExposureTime);
  for (int32_t i = 0; i < 7; ++i) {
    const auto eWhich = static_cast<eBar>(i);
    const int32_t nValue = Get32(m_vecRecord, Field(eWhich));
    // The bar is limited to its range while the label gives the stored number: 150 puts the bar at
    // 100 and the label reads "150".
    m_stView.anPositions[i] = std::clamp(nValue, Minimum(eWhich), 100);
    // A gain of 0 is outside the bar: its label says 1, where the bar stands.
    m_stView.astrLabels[i] = std::to_string(Minimum(eWhich) == 1 && nValue == 0 ? 1 : nValue);
  }
  m_stView.bManualGainsEnabled = m_stView.nWhiteBalance == 2;
  const bool bShutter = m_stView.nExposureMode == 2;
  m_stView.pszGainLabelKey = bShutter ? "IDC_CAMERA_USERDEF_MODE_DLG_GAIN" : "IDC_CAMERA_USERDEF_MODE_DLG_MAXGAIN";
  m_stView.pszShutterLabelKey = bShutter ? "IDC_CAMERA_USERDEF_MODE_DLG_SHUTTER" : "IDC_CAMERA_USERDEF_MODE_DLG_MAXSHUTTER";
}

void CUserDefModeModel::SetWhiteBalance(int32_t nItem) {
  Set32(m_vecRecord, UserMode::kWhiteBalance, nItem);
  Show();
}

void CUserDefModeModel::SetExposureMode(int32_t nItem) {
  Set32(m_vecRecord, UserMode::kExposureMode, nItem);
  Show();
}

void CUserDefModeModel::SetExposureTime(int32_t nItem) {
  Set32(m_vecRecord, UserMode::kExposureTime, nItem);
  Show();
}

void CUserDefModeModel::SetBar(eBar eWhich, int32_t nPosition) {
  Set32(m_vecRecord, Field(eWhich), std::clamp(nPosition, Minimum(eWhich), 100));
  Show();
}

// Sends up to two blocks, the sensor block first. If that fails, the method returns before the
// user mode is written to the mirror or sent, and the dialog's record is unaffected.
bool CUserDefModeModel::Apply() {
  CCameraMirror& mirror = m_tabs.Mirror();
  const int32_t hUser = m_tabs.Device().hUser;
  {
    std::vector<uint8_t>& vecIsp = mirror.Working(eBlock::eIsp);
    const std::vector<uint8_t>& vecSnapshot = mirror.Snapshot(eBlock::eIsp);
    const std::size_t mode = Isp::Word(Isp::CurrentTemplate(vecIsp), Isp::kImageMode);
    // The sensor block goes out only if its snapshot was filled from a camera and the image mode
    // of the current template has changed; other pending sensor edits alone do not trigger it.
    if (Get32(vecSnapshot, 0) == 1 && vecIsp != vecSnapshot && Get32(vecIsp, mode) != Get32(vecSnapshot, mode)) {
      Set32(vecIsp, 0, 1);
      if (SendBlock(m_tabs.Link(), hUser, BlockInfo(eBlock::eIsp), vecIsp) != 0) {
        m_tabs.View().ShowMessage("IDS_IPC_ERR4", "IDS_ERROR", eIcon::eError);
        return false;
      }
      mirror.TakeSnapshot(eBlock::eIsp);
    }
  }
  std::vector<uint8_t>& vecMode = mirror.Working(eBlock::eImageMode);
  // The record sits behind the block's first word. The working copy takes it even if the send
  // below fails; the snapshot follows after success.
  PutBlockPart(vecMode, 4, m_vecRecord);
  const std::vector<uint8_t>& vecSnapshot = mirror.Snapshot(eBlock::eImageMode);
  if (vecMode != vecSnapshot && !SameBytes(vecMode, vecSnapshot, 4, UserMode::kRecordSize)) {
    if (SendBlock(m_tabs.Link(), hUser, BlockInfo(eBlock::eImageMode), vecMode) != 0) {
      m_tabs.View().ShowMessage("IDS_OPERFAILED", "IDS_PROMPT", eIcon::eInformation);
      return false;
    }
    mirror.TakeSnapshot(eBlock::eImageMode);
  }
  return true;
}

// ----- Image-mode page.

CImageModePageModel::tagView CImageModePageModel::View() const {
  const std::vector<uint8_t>& vecBlock = m_tabs.Mirror().Working(eBlock::eImageModeTime);
  tagView stView;
  stView.nMode = m_nMode;
  stView.bEnabled = Get32(vecBlock, Record() + 4) != 0;
  // Offsets of two times within the record, each as an hour followed by a minute.
  const std::size_t aFields[4] = {8, 12, 20, 24};
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t nValue = Get32(vecBlock, Record() + aFields[i]);
    const int32_t nItems = i % 2 == 0 ? 24 : kMinuteItems;
    // A value with no entry in its list becomes -1, so nothing is selected.
    stView.anTimes[i] = nValue >= 0 && nValue < nItems ? nValue : -1;
  }
  return stView;
}

void CImageModePageModel::SelectMode(int32_t nItem) { m_nMode = std::clamp(nItem, 0, 1); }

void CImageModePageModel::SetEnabled(bool bOn) {
  Set32(m_tabs.Mirror().Working(eBlock::eImageModeTime), Record() + 4, bOn ? 1 : 0);
}

void CImageModePageModel::SetTime(int32_t nField, int32_t nItem) {
  const std::size_t aFields[4] = {8, 12, 20, 24};
  // A negative item means that the list has no selection; the stored time is kept then.
  if (nField < 0 || nField > 3 || nItem < 0) return;
  Set32(m_tabs.Mirror().Working(eBlock::eImageModeTime), Record() + aFields[nField], nItem);
}

}  // namespace CameraConfig
