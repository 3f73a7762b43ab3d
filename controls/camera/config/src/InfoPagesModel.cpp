/*
 * Turns raw device information and state blocks into text for the information pages.
 * InfoBaseFields builds the labelled fields of the basic page, while StatusColumns chooses the
 * columns of the status table and StatusCells fills its rows in that same order. CStatusPoll::Tick
 * refreshes the state block in the mirror, from which the rows can then be rebuilt.
 */
#include "InfoPagesModel.h"

#include <algorithm>
#include <cstdio>

#include "BlockIo.h"
#include "InfoPages.h"

namespace CameraConfig {

namespace {

// The fields follow one another: the serial's 4 bytes end at 44, three 32-byte versions run from
// 44 to 140, and six one-byte counts end at 146, where the voice byte sits.
constexpr std::size_t kSerial = 40, kHardware = 44, kMainVersion = 76, kEncoderVersion = 108, kCounts = 140,
                      kVoice = 146, kVersionBytes = 32;
// Channel states start at 4, 36 bytes each, so the main rate of channel index 1 is at 4 + 36 + 4 =
// 44.
constexpr std::size_t kStates = 4, kStateSize = 36, kMainRate = 4, kSubRate = 8;
// VGA rates have their own table of 8-byte records; index 1 has its rate at 584 + 8 + 4 = 596.
constexpr std::size_t kVgaRates = 584, kVgaSize = 8, kVgaRate = 4;
constexpr int32_t kTypeNoVga = 122;

// Reading past the end gives 0, so a short or empty block yields zero counts and no rows.
uint8_t Byte(const std::vector<uint8_t>& vecBlock, std::size_t offset) {
  return offset < vecBlock.size() ? vecBlock[offset] : 0;
}

}  // namespace

// Hidden fields are still added with their flag set, so the list has the same length and order for
// every type.
std::vector<tagInfoField> InfoBaseFields(const std::vector<uint8_t>& vecDeviceInfo,
                                         const std::vector<uint8_t>& vecDeviceSettings) {
  const bool b116 = Get32(vecDeviceInfo, DeviceInfo::kType) == kTypeBoxCamera116;
  char szSerial[16];
  // Eight hex digits with leading zeros: 0x1A2B becomes 00001A2B. The cast makes a serial with its
  // top bit set print as plain hex.
  std::snprintf(szSerial, sizeof szSerial, "%08X", static_cast<uint32_t>(Get32(vecDeviceInfo, kSerial)));
  std::vector<tagInfoField> vecFields = {
      {670, 7431, Utf8Of(GetWideText(vecDeviceSettings, Device::kTitle + Title::kText, Title::kTextChars))},
      {671, 7432, GetText(vecDeviceInfo, DeviceInfo::kModel, kVersionBytes)},
      {672, 7433, szSerial},
      {673, 7434, GetText(vecDeviceInfo, kHardware, kVersionBytes)},
      {674, 7435, GetText(vecDeviceInfo, kMainVersion, kVersionBytes)},
      {675, 7436, GetText(vecDeviceInfo, kEncoderVersion, kVersionBytes), nullptr, b116},
  };
  // Video, audio, alarm inputs, alarm outputs, dual display (hidden on every camera), SPOT outputs.
  for (int32_t n = 0; n < 6; ++n) {
    // Index 4 is the dual display count, with ids 680 and 7441.
    const bool bHidden = b116 || n == 4;
    vecFields.push_back({676 + n, 7437 + n, std::to_string(Byte(vecDeviceInfo, kCounts + n)), nullptr, bHidden});
  }
  vecFields.push_back({682, 7443, {},
                       Byte(vecDeviceInfo, kVoice) != 0 ? "IDS_INFO_BASE_VOICESUPPORT_01" : "IDS_INFO_BASE_VOICESUPPORT_02",
                       b116});
  return vecFields;
}

// Types differ only in the optional pairs: 122 has no VGA columns and 116 no sub-stream columns,
// giving five columns each, while other types get seven.
std::vector<tagStatusColumn> StatusColumns(int32_t nDeviceType) {
  std::vector<tagStatusColumn> vecColumns = {
      {"IDS_INFO_DEVICESTATUS_LISTCOLUMN_TD", 40, eStatusValue::eChannel},
      {"IDS_INFO_DEVICESTATUS_LISTCOLUMN_ZML1", 80, eStatusValue::eMain},
      {"IDS_INFO_DEVICESTATUS_LISTCOLUMN_ZML2", 85, eStatusValue::eMainPerHour},
  };
  if (nDeviceType != kTypeNoVga) {
    vecColumns.push_back({"IDS_INFO_DEVICESTATUS_LISTCOLUMN_VGA_CHILDML1", 100, eStatusValue::eVga});
    vecColumns.push_back({"IDS_INFO_DEVICESTATUS_LISTCOLUMN_VGA_CHILDML2", 105, eStatusValue::eVgaPerHour});
  }
  if (nDeviceType != kTypeBoxCamera116) {
    vecColumns.push_back({"IDS_INFO_DEVICESTATUS_LISTCOLUMN_CHILDML1", 100, eStatusValue::eSub});
    vecColumns.push_back({"IDS_INFO_DEVICESTATUS_LISTCOLUMN_CHILDML2", 100, eStatusValue::eSubPerHour});
  }
  return vecColumns;
}

std::vector<std::vector<std::string>> StatusCells(const std::vector<uint8_t>& vecDeviceInfo,
                                                  const std::vector<uint8_t>& vecDeviceState) {
  // Taking the columns from StatusColumns keeps each cell under its own header whichever pairs are
  // left out.
  const std::vector<tagStatusColumn> vecColumns = StatusColumns(Get32(vecDeviceInfo, DeviceInfo::kType));
  // The channel count comes from the device, so it is capped at kMaxChannels.
  const int32_t nChannels = std::min<int32_t>(Byte(vecDeviceInfo, DeviceInfo::kChannels), kMaxChannels);
  std::vector<std::vector<std::string>> vecRows;
  for (int32_t c = 0; c < nChannels; ++c) {
    const std::size_t state = kStates + kStateSize * static_cast<std::size_t>(c);
    const int32_t nMain = Get32(vecDeviceState, state + kMainRate);
    const int32_t nSub = Get32(vecDeviceState, state + kSubRate);
    const int32_t nVga = Get32(vecDeviceState, kVgaRates + kVgaSize * static_cast<std::size_t>(c) + kVgaRate);
    std::vector<std::string> vecCells;
    for (const tagStatusColumn& stColumn : vecColumns) {
      int32_t nValue = 0;
      switch (stColumn.eValue) {
        // Channels are counted from 0 in the block but shown from 1.
        case eStatusValue::eChannel: nValue = c + 1; break;
        case eStatusValue::eMain: nValue = nMain; break;
        case eStatusValue::eMainPerHour: nValue = NvrConfig::StoragePerHour(nMain); break;
        case eStatusValue::eVga: nValue = nVga; break;
        case eStatusValue::eVgaPerHour: nValue = NvrConfig::StoragePerHour(nVga); break;
        case eStatusValue::eSub: nValue = nSub; break;
        case eStatusValue::eSubPerHour: nValue = NvrConfig::StoragePerHour(nSub); break;
      }
      vecCells.push_back(std::to_string(nValue));
    }
    vecRows.push_back(std::move(vecCells));
  }
  return vecRows;
}

// Returns true only when a read succeeded, so the caller knows there is new state to show. When
// the page is disabled or hidden, the device is not contacted.
bool CStatusPoll::Tick(IConfigLink& link, CCameraMirror& mirror, int32_t hUser, bool bEnabledAndVisible) {
  if (!bEnabledAndVisible) return false;
  return ReadBlock(link, hUser, BlockInfo(eBlock::eDeviceState), mirror.Working(eBlock::eDeviceState)) == 0;
}

}  // namespace CameraConfig
