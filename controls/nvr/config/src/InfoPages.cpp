/*
 * Turns the device data held in the shared config store into display texts and status rows, and
 * refreshes the channel state by polling the device. A refresh runs as Begin, Read, Finish: Begin
 * claims the single slot, Read fetches into its own buffer without touching the store, and Finish
 * publishes the result and frees the slot. Tick runs all three in one call.
 */
#include "InfoPages.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "ConfigStore.h"
#include "ControlText.h"

namespace NvrConfig {

namespace {

std::string Decimal(int64_t nValue) { return std::to_string(nValue); }

template <std::size_t N>
std::string Field(const char (&acField)[N]) {
  return NvrCommon::BoundedText(acField, N);
}

}  // namespace

tagDeviceInfoTexts DeviceInfoTexts() {
  CConfigStore& store = CConfigStore::Instance();
  const DeviceInfoStruct& stInfo = store.DeviceInfo().stWorking;
  const DeviceCfgStruct& stSettings = store.DeviceSettings().stWorking;
  tagDeviceInfoTexts stTexts;
  stTexts.strName = NvrCommon::Utf16FieldToUtf8(stSettings.DvrAlias_1.Name, std::size(stSettings.DvrAlias_1.Name));
  stTexts.strModel = Field(stInfo.TypeName);
  char szSerial[16];
  // The prefix, at most eight hex digits and the terminator take 11 of the 16 bytes. There is no
  // zero padding: 255 shows as 0xFF.
  std::snprintf(szSerial, sizeof szSerial, "0x%X", stInfo.SerialNum);
  stTexts.strSerial = szSerial;
  stTexts.strHardware = Field(stInfo.HardwareVersion);
  stTexts.strSoftware = Field(stInfo.SoftwareVersion);
  stTexts.strDsp = Field(stInfo.DspVersion);
  stTexts.astrCounts = {Decimal(stInfo.VideoInChannels), Decimal(stInfo.AudioInChannels),
                        Decimal(stInfo.AlarmInChannels), Decimal(stInfo.AlarmOutChannels),
                        Decimal(stInfo.VGAChannels),     Decimal(stInfo.SpotOutChannles)};
  stTexts.pszVoiceKey = stInfo.VoiceInChannels != 0 ? "IDS_INFO_BASE_VOICESUPPORT_01" : "IDS_INFO_BASE_VOICESUPPORT_02";
  return stTexts;
}

// Kilobits per second to megabytes per hour: 8192 is 8 bits times 1024, so 2048 gives 900. The
// product is taken in 64 bits because 32 would overflow above 596523.
int32_t StoragePerHour(int32_t nKbps) { return static_cast<int32_t>(static_cast<int64_t>(nKbps) * 3600 / 8192); }

std::vector<StatusRow> StatusRows() {
  const DeviceStateStruct& stState = CConfigStore::Instance().m_stDeviceState.stWorking;
  // The count is bounded by kMaxChannels before it is used to index ChannelState.
  const int32_t nRows = ClampCount(CConfigStore::ChannelCount(), kMaxChannels);
  std::vector<StatusRow> vecRows;
  for (int32_t n = 0; n < nRows; ++n) {
    const ChannelStateStruct& stChannel = stState.ChannelState[n];
    vecRows.push_back({n + 1, stChannel.VideoBitrate, StoragePerHour(stChannel.VideoBitrate),
                       stChannel.ChildVideoBitrate, StoragePerHour(stChannel.ChildVideoBitrate)});
  }
  return vecRows;
}

bool CStatusRefresh::Tick(NCL::ICiu& ciu, int32_t hUser, bool bEnabledAndVisible) {
  if (!Begin(bEnabledAndVisible)) return false;
  return Finish(Read(ciu, hUser).get());
}

// Each true result must be followed by Finish, even after a failed read, or m_bInFlight stays set
// and later refreshes are refused.
bool CStatusRefresh::Begin(bool bEnabledAndVisible) {
  if (!bEnabledAndVisible || m_bInFlight) return false;
  m_bInFlight = true;
  return true;
}

std::shared_ptr<const DeviceStateStruct> CStatusRefresh::Read(NCL::ICiu& ciu, int32_t hUser) {
  // The read's own buffer, not the frame's shared one, cleared over its whole size.
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  pBuffer->m_dwMainCommand = 129;
  pBuffer->m_dwAssistCommand = kWholeBlock;
  if (ciu.GetConfig(hUser, pBuffer.get()) != 0) return nullptr;
  auto pState = std::make_shared<DeviceStateStruct>();
  std::memcpy(static_cast<void*>(pState.get()), pBuffer->m_acConfig, sizeof *pState);
  return pState;
}

bool CStatusRefresh::Finish(const DeviceStateStruct* pState) {
  m_bInFlight = false;
  if (pState == nullptr) {
    // A failed read keeps the last good state in the store and only marks it stale.
    m_bStale = true;
    return false;
  }
  m_bStale = false;
  // Only copy A: the block is never saved, its snapshot stays as loaded.
  CConfigStore::Instance().m_stDeviceState.stWorking = *pState;
  return true;
}

}  // namespace NvrConfig
