#pragma once

// The camera image page's dialogs without Qt: display parameters (colour by time section, with
// Apply and restore defaults written at once), image-mode time periods, lens level, motion
// detection settings and the user-defined image mode (Apply written at once), and the image-mode
// page of the PTZ camera.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "AlarmPagesModel.h"
#include "CameraTabModel.h"

namespace CameraConfig {

// A time of day as the pickers show it.
struct tagDayTime {
  int32_t nHour = 0, nMinute = 0, nSecond = 0;
  bool operator==(const tagDayTime&) const = default;
};
tagDayTime DayTimeOf(int32_t nSeconds);  // 86400 and later show 23:59:59

// A record of a block as a copy (bytes past the block's end read as 0), and a copy put back
// (the whole part or at most length bytes, never past the block's end).
std::vector<uint8_t> BlockPart(const std::vector<uint8_t>& vecBlock, std::size_t offset, std::size_t length);
void PutBlockPart(std::vector<uint8_t>& vecBlock, std::size_t offset, const std::vector<uint8_t>& vecPart,
                  std::size_t length = static_cast<std::size_t>(-1));

// ----- Offsets of the records the dialogs edit.
namespace Color {
constexpr std::size_t kSections = 24;
constexpr std::size_t Section(std::size_t k) { return 4 + 32 * k; }
constexpr std::size_t kBegin = 8, kEnd = 12, kBrightness = 16, kContrast = 20, kSaturation = 24, kHue = 28;
}  // namespace Color

namespace Isp {
constexpr std::size_t kCommonChange = 4, kTemplate = 8, kIcr = 12, kDirection = 16, kEptz = 28;
constexpr std::size_t kTemplates = 32, kTemplateSize = 368;
// Word k of template t.
constexpr std::size_t Word(int32_t t, int32_t k) {
  return kTemplates + kTemplateSize * static_cast<std::size_t>(t) + 4 * static_cast<std::size_t>(k);
}
constexpr int32_t kImageModeChange = 45, kIris = 46, kLensCapability = 47, kLensLevel = 48, kImageMode51 = 51,
                  kImageMode = 53, kModeTime = 55, kModeTimeWords = 18;
// The current template index, brought into 0..5.
int32_t CurrentTemplate(const std::vector<uint8_t>& vecIsp);
}  // namespace Isp

namespace Custom {
constexpr std::size_t kTimeSections = 24;  // 1: time sections and arming schedules supported
constexpr std::size_t kEmail = 32;
}  // namespace Custom

// ----- Display parameters of one channel.
class CDisplayParamModel {
 public:
  enum class eValue { eBrightness, eHue, eSaturation, eContrast };
  static int32_t Maximum(eValue eWhich) { return eWhich == eValue::eBrightness || eWhich == eValue::eHue ? 255 : 127; }

  CDisplayParamModel(CCameraTabModel& tabs, int32_t nChannel, std::vector<uint8_t> vecRecord);
  struct tagView {
    int32_t nSection = 0;
    tagDayTime stBegin, stEnd;
    int32_t anValues[4] = {};  // by eValue
    bool bPickersEnabled = false;
    bool bTimeRowShown = false;
  };
  const tagView& View() const { return m_stView; }
  void LoadSection(int32_t nSection);
  void SetBegin(const tagDayTime& stTime);
  // The end as the picker then shows it (seconds rounded to 0 or 59).
  tagDayTime SetEnd(tagDayTime stTime);
  void SetValue(eValue eWhich, int32_t nPosition);
  // OK: true when the sections pass (else their message shown).
  bool Ok();
  // Apply: written at once when the record differs from the working copy's; on success the
  // record goes into the working copy and the snapshot, so both say what the camera holds.
  bool Apply();
  // The camera's defaults for the selected section, then that channel's colour record read
  // back into the working copy and the snapshot; nothing else of the block is replaced.
  bool RestoreDefaults();
  const std::vector<uint8_t>& Record() const { return m_vecRecord; }

 private:
  std::size_t Field(eValue eWhich) const;
  CCameraTabModel& m_tabs;
  int32_t m_nChannel;
  std::vector<uint8_t> m_vecRecord;
  tagView m_stView;
};

// ----- Image-mode time periods (the 18 words of template t's mode-time block).
class CImageModeTimeModel {
 public:
  explicit CImageModeTimeModel(std::vector<uint8_t> vecBlock);
  struct tagRow {
    tagDayTime stBegin, stEnd;
    int32_t nMode = 0;
    bool bEndEnabled = true, bModeEnabled = true;
  };
  const std::array<tagRow, 4>& Rows() const { return m_astRows; }
  // Row r = 0..2: the end picker's new time; what the picker then shows.
  tagDayTime SetEnd(int32_t nRow, tagDayTime stTime);
  void SetMode(int32_t nRow, int32_t nMode);
  // OK: true when every used row ends after it begins (else the message shown).
  bool Ok(IConfigView& view) const;
  const std::vector<uint8_t>& Block() const { return m_vecBlock; }
  static constexpr std::size_t Enable(int32_t r) { return 8 + 16 * static_cast<std::size_t>(r); }
  static constexpr std::size_t Begin(int32_t r) { return Enable(r) + 4; }
  static constexpr std::size_t End(int32_t r) { return Enable(r) + 8; }
  static constexpr std::size_t Mode(int32_t r) { return Enable(r) + 12; }

 private:
  void DisableFrom(int32_t nRow);
  std::vector<uint8_t> m_vecBlock;
  std::array<tagRow, 4> m_astRows{};
};

// ----- Lens level of template t: combo items 0..10 stand for -5 .. +5.
std::vector<std::string> LensLevelKeys();
int32_t LensLevelItem(const std::vector<uint8_t>& vecIsp);
void SetLensLevel(std::vector<uint8_t>& vecIsp, int32_t nItem);

// ----- Motion detection settings of one channel (a copy of its 3,220-byte record).
namespace Motion {
constexpr std::size_t kEnable = 4, kSensitivity = 8, kColumns = 12, kRows = 16, kCells = 20, kCellBytes = 1024;
constexpr std::size_t kLinkage = 1044, kLinkageSize = 152, kFlags = 1048, kRecordMask = 1052, kSnapshotMask = 1056,
                      kOutputMask = 1060, kSchedule = 1196, kScheduleSize = 2024, kArmingMode = 3216;
}  // namespace Motion

// The snapshot settings the control keeps beside the device information.
struct tagSnapSettings {
  int32_t nCount = 1, nInterval = 1, nReserved = 0;
};

class CMotionSetModel {
 public:
  CMotionSetModel(std::vector<uint8_t> vecRecord, int32_t nAlarmOutputs, bool bScheduleSupported,
                  bool bEmailSupported, int32_t nChannelCount);
  struct tagView {
    int32_t nArming = 0;
    bool bArmingEnabled = false, bScheduleEnabled = false;
    bool bSound = false, bCentre = false, bEmail = false, bEmailEnabled = false;
    bool bPtz = false, bPtzSetEnabled = false, bSnapshot = false, bSnapshotSetEnabled = false;
    bool bRecord = false, bRecordSetEnabled = false;
    bool bOutputs = false, bOutputsShown = false;
    std::array<bool, 8> abOutputShown{}, abOutputChecked{};
  };
  const tagView& View() const { return m_stView; }
  void SetArming(int32_t nItem);
  // The linkage boxes by flag bit (0x02, 0x04, 0x08, 0x20, 0x40, 0x80).
  void SetFlag(uint32_t dwBit, bool bOn);
  void SetOutputs(bool bOn);
  void SetOutput(int32_t nOutput, bool bOn);  // 0..7

  // The nested dialogs' copies and their results on OK.
  int32_t AreaColumns() const { return Get32(m_vecRecord, Motion::kColumns); }
  int32_t AreaRows() const { return Get32(m_vecRecord, Motion::kRows); }
  std::vector<uint8_t> AreaCells() const;
  void TakeAreaCells(const std::vector<uint8_t>& vecCells);
  std::vector<uint8_t> ScheduleCopy() const;  // first and last word 1
  void TakeSchedule(const std::vector<uint8_t>& vecSchedule);
  // The PTZ linkage dialog's block: 1, 1, the 152-byte linkage block, the 2,024-byte schedule.
  std::vector<uint8_t> PtzBlock() const;
  void TakePtzBlock(const std::vector<uint8_t>& vecBlock);
  CRecordLinkageModel RecordDialog() const;
  void TakeRecordDialog(const CRecordLinkageModel& dialog);
  CSnapLinkageModel SnapshotDialog(const tagSnapSettings& stSettings) const;
  void TakeSnapshotDialog(const CSnapLinkageModel& dialog, tagSnapSettings& stSettings);

  const std::vector<uint8_t>& Record() const { return m_vecRecord; }

 private:
  uint32_t Flags() const { return static_cast<uint32_t>(Get32(m_vecRecord, Motion::kFlags)); }
  void ShowOutputs();
  std::vector<uint8_t> m_vecRecord;
  int32_t m_nOutputs;
  bool m_bSchedule, m_bEmail;
  int32_t m_nChannelCount;
  tagView m_stView;
};

// ----- User-defined image mode (the 44-byte record of the camera's channel).
namespace UserMode {
constexpr std::size_t kWhiteBalance = 4, kRedGain = 8, kBlueGain = 12, kNoise2D = 16, kNoise3D = 20, kSharpness = 24,
                      kGain = 28, kExposureTime = 32, kExposureMode = 36, kWideDynamic = 40, kRecordSize = 44;
}

class CUserDefModeModel {
 public:
  // The seven track bars.
  enum class eBar { eGain, eRedGain, eBlueGain, eNoise2D, eNoise3D, eSharpness, eWideDynamic };
  CUserDefModeModel(CCameraTabModel& tabs, std::vector<uint8_t> vecRecord);
  // The 14 exposure times: the 50 Hz keys for video standard 2, the 60 Hz keys otherwise.
  static std::vector<std::string> ExposureTimeKeys(int32_t nVideoStandard);
  std::vector<std::string> ExposureTimeKeys() const;
  static int32_t Minimum(eBar eWhich);
  struct tagView {
    int32_t nWhiteBalance = 0, nExposureMode = 0, nExposureTime = 0;
    int32_t anPositions[7] = {};
    std::string astrLabels[7];
    bool bManualGainsEnabled = false;
    const char* pszGainLabelKey = "";
    const char* pszShutterLabelKey = "";
  };
  const tagView& View() const { return m_stView; }
  void SetWhiteBalance(int32_t nItem);
  void SetExposureMode(int32_t nItem);
  void SetExposureTime(int32_t nItem);
  void SetBar(eBar eWhich, int32_t nPosition);
  // Apply: the image mode first (146) when it changed since the load, then the user-defined
  // mode (106 assist 0x200) when it differs; true when nothing failed.
  bool Apply();
  const std::vector<uint8_t>& Record() const { return m_vecRecord; }

 private:
  static std::size_t Field(eBar eWhich);
  void Show();
  CCameraTabModel& m_tabs;
  std::vector<uint8_t> m_vecRecord;
  tagView m_stView;
};

// ----- The image-mode page (device type 114): day and night periods of block 207/208.
class CImageModePageModel {
 public:
  explicit CImageModePageModel(CCameraTabModel& tabs) : m_tabs(tabs) {}
  // The minutes offered: 0..59.
  static constexpr int32_t kMinuteItems = 60;
  struct tagView {
    int32_t nMode = 0;
    bool bEnabled = false;
    // The selections of begin hour, begin minute, end hour, end minute (-1: none).
    int32_t anTimes[4] = {-1, -1, -1, -1};
  };
  tagView View() const;
  void SelectMode(int32_t nItem);
  void SetEnabled(bool bOn);
  // nField 0..3 as in tagView::anTimes.
  void SetTime(int32_t nField, int32_t nItem);

 private:
  std::size_t Record() const { return 4 + 60 * static_cast<std::size_t>(m_nMode); }
  CCameraTabModel& m_tabs;
  int32_t m_nMode = 0;
};

}  // namespace CameraConfig
