/*
 * Serves the PTZ page by translating between list positions or typed text and the decoder records
 * in the store's working copy. Fill reads one channel's record into view data, and the setters
 * write single fields back without contacting the device. CopyToChannels does contact it: it
 * duplicates one channel's record, sends the whole decoder block and updates the store once that
 * succeeds. Channels are zero-based and checked with IsChannel before a record is touched.
 */
#include "PtzPage.h"

#include <cstring>
#include <iterator>
#include <memory>

#include "ConfigStore.h"
#include "ControlText.h"

namespace NvrConfig {

namespace {

constexpr int32_t kCodecResourceOwnSettings = 3;

// Does no range check, so callers must have passed nChannel through IsChannel.
DecoderChannelStruct& Record(int32_t nChannel) { return CConfigStore::Instance().m_stDecoder.stWorking.Decoder[nChannel]; }

// Reads digits up to the first other character: "12ab" gives 12, while an empty text or "-3" gives
// 0. Stopping above 1,000,000,000 keeps a long run of digits from overflowing.
int64_t LeadingDecimal(const std::string& strText) {
  int64_t nValue = 0;
  for (char ch : strText) {
    if (ch < '0' || ch > '9') break;
    nValue = nValue * 10 + (ch - '0');
    if (nValue > 1'000'000'000) break;  // far out of range already
  }
  return nValue;
}

}  // namespace

// Unusable entries are left out, so a position in this list is not an index into PTZPro. Fill
// therefore matches protocols by name.
std::vector<std::string> PtzProtocolNames() {
  const PTZProCfgStruct& stList = CConfigStore::Instance().m_stPtzProtocols.stWorking;
  std::vector<std::string> vecNames;
  const int32_t nCount = ClampCount(stList.PtzCount, kMaxPtzEntries);
  for (int32_t i = 0; i < nCount; ++i)
    if (stList.PTZPro[i].Useable == 1)
      vecNames.push_back(NvrCommon::BoundedText(stList.PTZPro[i].PTZName, sizeof stList.PTZPro[i].PTZName));
  return vecNames;
}

bool CPtzPageModel::IsChannel(int32_t nChannel) { return nChannel >= 0 && nChannel < CConfigStore::ChannelCount(); }

// Fields keep their defaults when the channel is invalid or when a stored protocol, baud rate or
// mode is not among the known choices.
tagPtzView CPtzPageModel::Fill(int32_t nChannel, const std::vector<std::string>& vecProtocols) {
  tagPtzView stView;
  if (!IsChannel(nChannel)) return stView;
  const DecoderChannelStruct& stRecord = Record(nChannel);
  const std::string strName = NvrCommon::BoundedText(stRecord.PTZName, sizeof stRecord.PTZName);
  for (std::size_t i = 0; i < vecProtocols.size(); ++i)
    if (vecProtocols[i] == strName) {
      stView.nProtocol = static_cast<int32_t>(i);
      break;
    }
  stView.nAddress = stRecord.Serial.nDecoderAddress;
  for (std::size_t i = 0; i < std::size(kBaudRates); ++i)
    if (kBaudRates[i] == stRecord.Serial.BaudRate) stView.nBaudRate = static_cast<int32_t>(i);
  // ComType 1 and 2 are positions 0 and 1 on the page; SetMode adds the 1 back.
  if (stRecord.Serial.ComType == 1 || stRecord.Serial.ComType == 2) stView.nMode = stRecord.Serial.ComType - 1;
  const VdResModeStruct& stMode = CConfigStore::Instance().m_stCustom.stWorking.VdResMode;
  // A set bit in ChannelMask hides the settings for that channel: with a mask of 5 (bits 0 and 2),
  // channel 1 shows them and channel 2 does not. The shift needs nChannel below 32.
  stView.bSettingsShown = stMode.Mode == kCodecResourceOwnSettings && (stMode.ChannelMask & (1u << nChannel)) == 0;
  return stView;
}

void CPtzPageModel::SetMode(int32_t nChannel, int32_t nPosition) {
  if (IsChannel(nChannel) && nPosition >= 0 && nPosition <= 1) Record(nChannel).Serial.ComType = nPosition + 1;
}

void CPtzPageModel::SetProtocol(int32_t nChannel, const std::string& strName) {
  if (!IsChannel(nChannel)) return;
  DecoderChannelStruct& stRecord = Record(nChannel);
  // Clearing first removes the rest of a longer old name, which would otherwise spoil the
  // comparison in Fill.
  std::memset(stRecord.PTZName, 0, sizeof stRecord.PTZName);
  std::memcpy(stRecord.PTZName, strName.data(), std::min(strName.size(), sizeof stRecord.PTZName - 1));
}

void CPtzPageModel::SetBaudRate(int32_t nChannel, int32_t nPosition) {
  if (IsChannel(nChannel) && nPosition >= 0 && nPosition < static_cast<int32_t>(std::size(kBaudRates)))
    Record(nChannel).Serial.BaudRate = kBaudRates[nPosition];
}

// False means the number is above kMaxPtzAddress, and the stored address is then unchanged. An
// invalid channel gives true because there is nothing to reject, and a text without leading digits
// stores 0.
bool CPtzPageModel::SetAddress(int32_t nChannel, const std::string& strText) {
  if (!IsChannel(nChannel)) return true;
  const int64_t nValue = LeadingDecimal(strText);
  if (nValue > kMaxPtzAddress) return false;
  Record(nChannel).Serial.nDecoderAddress = static_cast<int32_t>(nValue);
  return true;
}

// nTarget 0 means all channels; otherwise it is the channel number plus 1, so 5 writes Decoder[4].
// Copying channel 2 to target 3 would be a copy onto itself and ends at once. nullptr means
// success or nothing to do, any other result is the key of an error text.
const char* CPtzPageModel::CopyToChannels(NCL::ICiu& ciu, int32_t hUser, int32_t nChannel, int32_t nTarget) {
  if (!IsChannel(nChannel) || nTarget == nChannel + 1) return nullptr;
  CConfigStore& store = CConfigStore::Instance();
  // Works on a separate copy, so a refused send leaves the store as it was.
  auto pBlock = std::make_unique<DecoderCfgStruct>(store.m_stDecoder.stWorking);
  const int32_t nCount = CConfigStore::ChannelCount();
  for (int32_t k = 0; k < nCount; ++k)
    if (nTarget == 0 || k == nTarget - 1) pBlock->Decoder[k] = pBlock->Decoder[nChannel];
  CfgInfoBuffer& stBuffer = store.Transfer();
  // The transfer buffer belongs to the store and is reused, so it is cleared of earlier contents
  // first.
  std::memset(&stBuffer, 0, sizeof stBuffer);
  stBuffer.m_dwMainCommand = 116;
  stBuffer.m_dwAssistCommand = kWholeBlock;
  stBuffer.m_dwConfigLen = sizeof(DecoderCfgStruct);
  std::memcpy(stBuffer.m_acConfig, pBlock.get(), sizeof(DecoderCfgStruct));
  // A refusal used to pass in silence: the user is told now.
  if (ciu.SetConfig(hUser, &stBuffer) != 0) return "IDS_SAVE_ERROR_006";
  store.m_stDecoder.stWorking = *pBlock;
  // The whole block was sent, including earlier unsaved edits to other channels, so the snapshot
  // can match the working copy completely.
  store.m_stDecoder.stSnapshot = store.m_stDecoder.stWorking;
  return nullptr;
}

}  // namespace NvrConfig
