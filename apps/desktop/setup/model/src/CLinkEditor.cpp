/*
 * Holds the two steps of editing one motion linkage and the device access behind the second. The
 * first step turns the checked window, the seconds and the enabled mark into a pending linkage.
 * The second reads a window's picture configuration, shows one channel's sensitivity and marked
 * cells, and puts the edited values into the same block before sending it. Show has to have read
 * the block before SendChanges sends anything.
 */
#include "CLinkEditor.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "Brevan.h"

namespace OrvaneSetup {

namespace {
constexpr uint32_t kPictureGet = 105;
constexpr uint32_t kPictureSet = 106;
constexpr uint32_t kWholeBlock = 0xFFFFFFFFu;
}  // namespace

CLinkRecordStep::CLinkRecordStep(const Orvane::CWindowSlotTable& slots) : m_slots(slots) {}

void CLinkRecordStep::Reset() {
  m_tree.ClearAll();
  m_strSeconds = kDefaultSeconds;
  m_bAutoEnd = true;
}

// Takes the first tree entry whose device key and device channel both match the source. When none
// matches, the step keeps what it held before the call.
void CLinkRecordStep::LoadLinkage(const Orvane::LinkageSource& source,
                                  const std::string& strSeconds, bool bEnabled) {
  for (const WindowEntry& entry : m_tree.Entries()) {
    const Orvane::ChannelRecord stSlot = m_slots.Get(entry.nWindow);
    if (!stSlot.HasDevice() || stSlot.DeviceKey() != source.strSrcMAC ||
        stSlot.m_nDevChannel != source.nSrcDevChannel) {
      continue;
    }
    m_tree.Check(entry.nWindow);
    // Stored seconds are an explicit length; with auto-end left on, Next would hand out the record
    // file length instead.
    m_bAutoEnd = false;
    SetSecondsText(strSeconds);
    m_bEnabled = bEnabled;
    return;
  }
}

// Drops everything but digits, a minus sign too, so "-1a5" becomes 15 and a text set here never
// reads as negative.
void CLinkRecordStep::SetSecondsText(const std::string& strText) {
  m_strSeconds.clear();
  for (const char c : strText) {
    if (c >= '0' && c <= '9') m_strSeconds += c;
  }
}

std::string CLinkRecordStep::Next(int32_t nRecordFileSeconds, PendingLinkage& stPending,
                                  int32_t& nWindow) const {
  const std::vector<int32_t> vecChosen = m_tree.Chosen();
  if (vecChosen.empty()) return "IDS_TIP_LINK_CHANNEL";
  nWindow = vecChosen[0];
  const Orvane::ChannelRecord stSlot = m_slots.Get(nWindow);
  stPending.strName = stSlot.m_strName;
  stPending.source = {stSlot.DeviceKey(), stSlot.m_nDevChannel};
  stPending.nSeconds = 0;
  if (m_bAutoEnd) {
    stPending.nSeconds = nRecordFileSeconds;
  } else {
    // Empty gives 0; digits beyond what an int holds give the largest.
    int32_t nSeconds = 0;
    // from_chars leaves nSeconds at 0 on either error, so only the error code separates an empty
    // text from an overflow: 99999999999 ends as 2147483647.
    const auto result =
        std::from_chars(m_strSeconds.data(), m_strSeconds.data() + m_strSeconds.size(), nSeconds);
    stPending.nSeconds = result.ec == std::errc::result_out_of_range ? INT32_MAX : nSeconds;
  }
  stPending.bEnabled = m_bEnabled;
  return "";
}

CLinkAreaStep::CLinkAreaStep(const Orvane::CWindowSlotTable& slots, IPictureConfig& config)
    : m_slots(slots), m_config(config), m_pConfig(std::make_unique<PicCfgStruct>()) {
  std::memset(m_pConfig.get(), 0, sizeof(PicCfgStruct));
}

void CLinkAreaStep::SetSensitivity(int32_t nIndex) { m_nSensitivity = std::clamp(nIndex, 0, 3); }

std::string CLinkAreaStep::Show(int32_t nWindow) {
  m_nWindow = nWindow;
  m_nDevChannel = m_slots.Get(nWindow).m_nDevChannel;
  m_bRead = false;
  if (m_nDevChannel < 0 || m_nDevChannel >= kChannels) return "IDS_TIP_MOTION_CHANNEL_RANGE";
  // Reading into a fresh block keeps m_pConfig whole if the call fails; m_bRead is then still
  // false and SendChanges refuses.
  auto pRead = std::make_unique<PicCfgStruct>();
  std::memset(pRead.get(), 0, sizeof(PicCfgStruct));
  if (m_config.Read(nWindow, *pRead) != 0) return "";
  m_pConfig = std::move(pRead);
  m_bRead = true;
  const MotionStruct& stMotion = m_pConfig->Motion[m_nDevChannel];
  if (stMotion.Enable == 1) {
    // The index runs against the device's value: 0 shows as 3, 1 as 2, anything else as 1.
    // SendChanges maps back, so 3 is sent as 0.
    m_nSensitivity = stMotion.Senstive == 0 ? 3 : stMotion.Senstive == 1 ? 2 : 1;
  } else {
    m_nSensitivity = 0;
  }
  CMotionArea::Area area{};
  std::memcpy(area.data(), stMotion.MotionScope, area.size());
  m_area.Load(stMotion.XScope, stMotion.YScope, area);
  return "";
}

std::string CLinkAreaStep::SendChanges() {
  if (m_nDevChannel < 0 || m_nDevChannel >= kChannels) return "IDS_TIP_MOTION_CHANNEL_RANGE";
  if (!m_bRead) return "IDS_TIP_MOTION_CONFIG_NOT_READ";
  // Edited in place, so the other channels and settings in the block go back as they were read.
  MotionStruct& stMotion = m_pConfig->Motion[m_nDevChannel];
  // Index 0 switches detection off and keeps the device's sensitivity.
  static constexpr int32_t anSensitivity[] = {-1, 2, 1, 0};
  stMotion.Enable = m_nSensitivity == 0 ? 0 : 1;
  if (m_nSensitivity != 0) stMotion.Senstive = anSensitivity[m_nSensitivity];
  std::memcpy(stMotion.MotionScope, m_area.Cells().data(), m_area.Cells().size());
  m_config.Write(m_nWindow, *m_pConfig);
  return "";
}

int32_t CBrevanPictureConfig::Read(int32_t nWindow, PicCfgStruct& stConfig) {
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  std::memset(pBuffer.get(), 0, sizeof(CfgInfoBuffer));
  pBuffer->m_dwMainCommand = kPictureGet;
  pBuffer->m_dwAssistCommand = kWholeBlock;
  pBuffer->m_dwConfigLen = sizeof(PicCfgStruct);
  // The login handle is loaded afresh for each call, and stConfig is filled only on result 0.
  const int32_t nResult = Brevan_GetConfig(m_slots.LoginHandle(nWindow).load(), pBuffer.get());
  if (nResult == 0) std::memcpy(&stConfig, pBuffer->m_acConfig, sizeof(PicCfgStruct));
  return nResult;
}

int32_t CBrevanPictureConfig::Write(int32_t nWindow, const PicCfgStruct& stConfig) {
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  std::memset(pBuffer.get(), 0, sizeof(CfgInfoBuffer));
  pBuffer->m_dwMainCommand = kPictureSet;
  pBuffer->m_dwAssistCommand = kWholeBlock;
  std::memcpy(pBuffer->m_acConfig, &stConfig, sizeof(PicCfgStruct));
  pBuffer->m_dwConfigLen = sizeof(PicCfgStruct);
  return Brevan_SetConfig(m_slots.LoginHandle(nWindow).load(), pBuffer.get());
}

}  // namespace OrvaneSetup
