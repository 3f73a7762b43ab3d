#include "ResourceDistribution.h"

#include <bit>
#include <cstring>

#include "ConfigStore.h"
#include "RecordStream.h"

namespace NvrConfig {

namespace {

constexpr uint32_t kSetCustom = 134;

// The two tables keep the device's limits as they are: 16 channels allow 8, then 4; 8 channels
// 2, then 6.
constexpr tagResourceMode kSixteen[3] = {{"IDS_RESOURCEDISTRIBUTE_2", "IDS_RESOURCEDISTRIBUTE_01", -1},
                                         {"IDS_RESOURCEDISTRIBUTE_3", "IDS_RESOURCEDISTRIBUTE_02", 8},
                                         {"IDS_RESOURCEDISTRIBUTE_4", "IDS_RESOURCEDISTRIBUTE_03", 4}};
constexpr tagResourceMode kEight[3] = {{"IDS_RESOURCEDISTRIBUTE_14", "IDS_RESOURCEDISTRIBUTE_11", -1},
                                       {"IDS_RESOURCEDISTRIBUTE_15", "IDS_RESOURCEDISTRIBUTE_12", 2},
                                       {"IDS_RESOURCEDISTRIBUTE_16", "IDS_RESOURCEDISTRIBUTE_13", 6}};

}  // namespace

const tagResourceMode* ResourceModes(int32_t nChannels) {
  if (nChannels == 16) return kSixteen;
  if (nChannels == 8) return kEight;
  return nullptr;
}



CResourceDistribution::CResourceDistribution()
    : m_nChannels(CConfigStore::ChannelCount()),
      m_nMode(CConfigStore::Instance().m_stCustom.stWorking.VdResMode.Mode),
      m_dwMask(CConfigStore::Instance().m_stCustom.stWorking.VdResMode.ChannelMask) {}

CResourceDistribution::eOutcome CResourceDistribution::Accept(NCL::ICiu& ciu, int32_t hUser, int32_t nMode,
                                                              uint32_t dwChecked, bool bModeChangeConfirmed,
                                                              int32_t* pnLimit) {
  const tagResourceMode* pModes = ResourceModes(m_nChannels);
  if (pModes == nullptr || nMode < 0 || nMode > 2) return eOutcome::eNoModes;
  const uint32_t dwChannels = m_nChannels >= 32 ? 0xFFFFFFFFu : (1u << m_nChannels) - 1;
  const uint32_t dwMask = nMode == 0 ? 0 : dwChecked & dwChannels;
  const int32_t nLimit = pModes[nMode].nLimit;
  if (nLimit >= 0 && std::popcount(dwMask) > nLimit) {
    if (pnLimit != nullptr) *pnLimit = nLimit;
    return eOutcome::eTooMany;
  }
  CConfigStore& store = CConfigStore::Instance();
  NCL::TBlockCopies<DeviceCustomStruct>& copies = store.m_stCustom;
  if (nMode == copies.stWorking.VdResMode.Mode && dwMask == copies.stWorking.VdResMode.ChannelMask)
    return eOutcome::eClose;
  if (nMode != copies.stWorking.VdResMode.Mode && !bModeChangeConfirmed) return eOutcome::eConfirmMode;

  // Only the resource part goes out: every other part is marked absent.
  DeviceCustomStruct stSend{};
  stSend.Valid = 1;
  stSend.VdResMode.Valid = 1;
  stSend.VdResMode.Mode = nMode;
  stSend.VdResMode.ChannelMask = dwMask;
  CfgInfoBuffer& stBuffer = store.Transfer();
  std::memset(&stBuffer, 0, sizeof stBuffer);
  stBuffer.m_dwMainCommand = kSetCustom;
  stBuffer.m_dwAssistCommand = kWholeBlock;
  stBuffer.m_dwConfigLen = sizeof stSend;
  std::memcpy(stBuffer.m_acConfig, &stSend, sizeof stSend);
  // A refusal is told in every case, also after a confirmed mode change.
  if (ciu.SetConfig(hUser, &stBuffer) != 0) return eOutcome::eSendFailed;
  // What the device took is in both copies, so the save does not send it again.
  for (DeviceCustomStruct* pCopy : {&copies.stWorking, &copies.stSnapshot}) {
    pCopy->VdResMode.Mode = nMode;
    pCopy->VdResMode.ChannelMask = dwMask;
  }
  m_nMode = nMode;
  m_dwMask = dwMask;
  // The record pages offer their resolutions by this mask: it follows what the device took.
  store.m_dwHighResolutionChannelMask = HighResolutionChannelMaskOf(store.m_stCompress.stWorking, copies.stWorking);
  return eOutcome::eClose;
}

}  // namespace NvrConfig
