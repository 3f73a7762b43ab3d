/*
 * Keeps the network page's view state in step with the working copies of the network and P2P
 * blocks. LoadPage fills m_stView from the blocks, the change and switch handlers write an edit
 * into both the working copy and the view, and Controls hands out the shown texts. Of these
 * methods only ApplyDhcp sends the network block, after which it reads it back and reloads the
 * page. Poll reads one part of the block from the device and refreshes just the fields that depend
 * on it. The part copies need the network block loaded at full size.
 */
#include "NetworkPageModel.h"

#include <algorithm>

#include "BlockIo.h"

namespace CameraConfig {

namespace {

// Sub-records of block 101 that the page polls and hands to its dialogs.
constexpr std::size_t kNetEth = 20, kNetEthSize = 72;
constexpr std::size_t kPppoeIf = 228, kPppoeIfSize = 56;
constexpr std::size_t kPppoeState = 232, kPppoeAddress = 236, kPppoeMask = 252, kPppoeGateway = 268;
// 32 entries of 532 bytes from 328 end at 17352, exactly where the 17032 bytes from 320 end.
// DdnsCount clamps the block's own count to that limit before it bounds a loop.
constexpr std::size_t kDdns = 320, kDdnsSize = 17032, kDdnsCount = 324, kDdnsEntries = 328, kDdnsEntrySize = 532;
constexpr std::size_t kUpnp = 20048, kUpnpSize = 104, kUpnpEnable = 20052, kUpnpWan = 20056;
constexpr std::size_t kMacBytes = 20;
constexpr int32_t kMaxDdnsEntries = 32;

// OnPortChanged uses the eNetPort value as index both here and into astrPorts, so the orders must
// agree. HTTP stays first because its clash check walks entries 1 to 3.
constexpr std::size_t kPortOffsets[4] = {Network::kHttpPort, Network::kCommandPort, Network::kMediaPort,
                                         Network::kMobilePort};

std::size_t FieldOf(eNetAddress eControl) {
  switch (eControl) {
    case eNetAddress::eAddress: return Network::kAddress;
    case eNetAddress::eMask: return Network::kMask;
    case eNetAddress::eGateway: return Network::kGateway;
    case eNetAddress::ePrimaryDns: return Network::kPrimaryDns;
    default: return Network::kSecondaryDns;
  }
}

// Reads leading digits only, so "80a" gives 80 and an empty text 0. The cap of 1000000 keeps long
// input from overflowing and is still well past the port limit.
int64_t DecimalValue(const std::string& strText) {
  int64_t nValue = 0;
  for (char ch : strText) {
    if (ch < '0' || ch > '9') break;
    nValue = std::min<int64_t>(nValue * 10 + (ch - '0'), 1000000);
  }
  return nValue;
}

}  // namespace

uint32_t AddressValue(const std::string& strText) {
  uint32_t dwValue = 0, dwPart = 0;
  int32_t nDots = 0, nDigits = 0;
  for (char ch : strText) {
    if (ch == '.') {
      if (nDigits == 0 || ++nDots > 3) return 0;
      dwValue = dwValue << 8 | dwPart;
      dwPart = 0;
      nDigits = 0;
    } else if (ch >= '0' && ch <= '9' && nDigits < 3) {
      dwPart = dwPart * 10 + static_cast<uint32_t>(ch - '0');
      if (dwPart > 255) return 0;
      ++nDigits;
    } else {
      return 0;
    }
  }
  if (nDots != 3 || nDigits == 0) return 0;
  return dwValue << 8 | dwPart;
}

int32_t CNetworkPageModel::DdnsCount() const { return std::clamp(Get32(Net(), kDdnsCount), 0, kMaxDdnsEntries); }

void CNetworkPageModel::LoadPage() {
  const auto& vecNet = Net();
  eNetMode eMode = eNetMode::eStatic;
  // PPPoE is tested first and wins if both flags are 1; OnModeChanged then writes the flags back,
  // which clears DHCP in that case.
  if (Get32(vecNet, Network::kPppoeEnable) == 1) eMode = eNetMode::ePppoe;
  else if (Get32(vecNet, Network::kDhcpEnable) == 1) eMode = eNetMode::eDhcp;
  OnModeChanged(eMode);
  bool bDdnsOn = false;
  // An entry's on flag lies 4 bytes into it. One counted entry that is on is enough to show the
  // switch as on.
  for (int32_t i = 0; i < DdnsCount(); ++i) bDdnsOn = bDdnsOn || Get32(vecNet, kDdnsEntries + kDdnsEntrySize * i + 4) == 1;
  m_stView.bDdnsOn = m_stView.bDdnsSetEnabled = bDdnsOn;
  m_stView.strMac = GetText(vecNet, Network::kMac, kMacBytes);
  m_stView.strPrimaryDns = GetText(vecNet, Network::kPrimaryDns, Network::kAddressBytes);
  m_stView.strSecondaryDns = GetText(vecNet, Network::kSecondaryDns, Network::kAddressBytes);
  for (int32_t i = 0; i < 4; ++i) m_stView.astrPorts[i] = std::to_string(Get16(vecNet, kPortOffsets[i]));
  ShowUpnpState(false);
  const auto& vecP2P = m_tabs.Mirror().Working(eBlock::eP2P);
  m_stView.bP2PEnabled = Get32(vecP2P, 0) == 1;
  m_stView.bP2POn = m_stView.bP2PEnabled && Get32(vecP2P, 4) == 1;
}

// Under PPPoE the addresses come from the PPPoE part, otherwise from the plain fields. The choice
// reads m_stView.eMode, so OnModeChanged sets the mode before calling this.
void CNetworkPageModel::ShowAddresses() {
  const auto& vecNet = Net();
  const bool bPppoe = m_stView.eMode == eNetMode::ePppoe;
  m_stView.strAddress = GetText(vecNet, bPppoe ? kPppoeAddress : Network::kAddress, Network::kAddressBytes);
  m_stView.strMask = GetText(vecNet, bPppoe ? kPppoeMask : Network::kMask, Network::kAddressBytes);
  m_stView.strGateway = GetText(vecNet, bPppoe ? kPppoeGateway : Network::kGateway, Network::kAddressBytes);
}

void CNetworkPageModel::OnModeChanged(eNetMode eMode) {
  // One mode at a time: static means neither DHCP nor PPPoE.
  Set32(Net(), Network::kDhcpEnable, eMode == eNetMode::eDhcp ? 1 : 0);
  Set32(Net(), Network::kPppoeEnable, eMode == eNetMode::ePppoe ? 1 : 0);
  m_stView.eMode = eMode;
  m_stView.bAddressesEnabled = eMode == eNetMode::eStatic;
  m_stView.bModeSetShown = eMode != eNetMode::eStatic;
  ShowAddresses();
}

bool CNetworkPageModel::OnAddressChanged(eNetAddress eControl, const std::string& strText) {
  // SetText runs first, so a text it refuses leaves the view unchanged too.
  if (!SetText(Net(), FieldOf(eControl), Network::kAddressBytes, strText)) return false;
  switch (eControl) {
    case eNetAddress::eAddress: m_stView.strAddress = strText; break;
    case eNetAddress::eMask: m_stView.strMask = strText; break;
    case eNetAddress::eGateway: m_stView.strGateway = strText; break;
    case eNetAddress::ePrimaryDns: m_stView.strPrimaryDns = strText; break;
    case eNetAddress::eSecondaryDns: m_stView.strSecondaryDns = strText; break;
  }
  return true;
}

std::string CNetworkPageModel::OnPortChanged(eNetPort ePort, const std::string& strText) {
  const int32_t nIndex = static_cast<int32_t>(ePort);
  std::string strShown = strText;
  // A corrected text is taken like a typed one, so what the edit shows is what is stored: the
  // correction of a correction is the stored HTTP port, which stands, so three rounds end it.
  for (int32_t nRound = 0; nRound < 3; ++nRound) {
    const int64_t nValue = DecimalValue(strShown);
    std::string strCorrected = strShown;
    if (ePort == eNetPort::eHttp) {
      int64_t nPort = std::min<int64_t>(nValue, 65535);
      for (int32_t i = 1; i < 4; ++i)
        if (nPort == Get16(Net(), kPortOffsets[i])) nPort = Get16(Net(), Network::kHttpPort);
      if (nPort == nValue) Set16(Net(), Network::kHttpPort, static_cast<uint16_t>(nPort));
      else strCorrected = std::to_string(nPort);
    } else if (nValue < 65536) {
      Set16(Net(), kPortOffsets[nIndex], static_cast<uint16_t>(nValue));
    } else {
      strCorrected = "65535";
    }
    if (strCorrected == strShown) break;
    strShown = std::move(strCorrected);
  }
  m_stView.astrPorts[nIndex] = strShown;
  return strShown;
}

void CNetworkPageModel::OnDdnsSwitch(bool bOn) {
  const int32_t nCount = DdnsCount();
  if (!bOn) {
    for (int32_t i = 0; i < nCount; ++i) Set32(Net(), kDdnsEntries + kDdnsEntrySize * i + 4, 0);
  } else {
    // Entries that are already on keep their flags; the first entry is turned on only when no
    // counted one is.
    bool bAny = false;
    for (int32_t i = 0; i < nCount; ++i) bAny = bAny || Get32(Net(), kDdnsEntries + kDdnsEntrySize * i + 4) == 1;
    if (!bAny) Set32(Net(), kDdnsEntries + 4, 1);
  }
  m_stView.bDdnsOn = m_stView.bDdnsSetEnabled = bOn;
}

// A first word of 0 in the UPnP part hides the group and leaves its other fields alone. With
// bRefresh the switch keeps its shown state while the WAN address is updated.
void CNetworkPageModel::ShowUpnpState(bool bRefresh) {
  const auto& vecNet = Net();
  m_stView.bUpnpShown = Get32(vecNet, kUpnp) != 0;
  if (!m_stView.bUpnpShown) return;
  if (!bRefresh) m_stView.bUpnpOn = m_stView.bUpnpSetEnabled = Get32(vecNet, kUpnpEnable) == 1;
  m_stView.strWanAddress = GetText(vecNet, kUpnpWan, Network::kAddressBytes);
}

void CNetworkPageModel::OnUpnpSwitch(bool bOn) {
  Set32(Net(), kUpnpEnable, bOn ? 1 : 0);
  m_stView.bUpnpOn = m_stView.bUpnpSetEnabled = bOn;
  if (!bOn) m_stView.strWanAddress.clear();
}

void CNetworkPageModel::OnP2PSwitch(bool bOn) {
  Set32(m_tabs.Mirror().Working(eBlock::eP2P), 4, bOn ? 1 : 0);
  m_stView.bP2POn = bOn;
}

std::vector<uint8_t> CNetworkPageModel::DdnsPart() const {
  return std::vector<uint8_t>(Net().begin() + kDdns, Net().begin() + kDdns + kDdnsSize);
}

void CNetworkPageModel::SetDdnsPart(const std::vector<uint8_t>& vecPart) {
  // A part of any other size is ignored, since the copy would leave stale bytes or run into the
  // fields behind it. LoadPage then rebuilds the whole view.
  if (vecPart.size() != kDdnsSize) return;
  std::copy(vecPart.begin(), vecPart.end(), Net().begin() + kDdns);
  LoadPage();
}

// Returns -1 when DHCP is off in the working copy, no callback is given or the user declines. A
// failed send returns its own code; once sent, the result is 0 even if the read-back fails.
int32_t CNetworkPageModel::ApplyDhcp(const FnConfirm& fnConfirm) {
  if (Get32(Net(), Network::kDhcpEnable) != 1) return -1;
  if (!fnConfirm || !fnConfirm("IDS_SYS_NET_PAGE_SETDHCP", "IDS_WARNING")) return -1;
  const tagBlockInfo& stInfo = BlockInfo(eBlock::eNetwork);
  const int32_t hUser = m_tabs.Device().hUser;
  const int32_t nResult = SendBlock(m_tabs.Link(), hUser, stInfo, Net());
  if (nResult != 0) return nResult;
  // A failed read-back keeps the working copy as it was.
  if (ReadBlock(m_tabs.Link(), hUser, stInfo, Net()) == 0) LoadPage();
  return 0;
}

// PPPoE and DHCP are due until their state field reads 2; UPnP stays due as long as it is enabled.
bool CNetworkPageModel::PollDue(eNetPoll ePoll) const {
  const auto& vecNet = Net();
  switch (ePoll) {
    case eNetPoll::ePppoe: return Get32(vecNet, Network::kPppoeEnable) == 1 && Get32(vecNet, kPppoeState) != 2;
    case eNetPoll::eDhcp: return Get32(vecNet, Network::kDhcpEnable) == 1 && Get32(vecNet, Network::kDhcpState) != 2;
    default: return Get32(vecNet, kUpnpEnable) == 1;
  }
}

// True means the device's part differed and was copied in. A poll that is not due, a failed read
// and equal bytes all give false.
bool CNetworkPageModel::Poll(eNetPoll ePoll) {
  if (!PollDue(ePoll)) return false;
  const bool bUpnp = ePoll == eNetPoll::eUpnp;
  const std::size_t offset = ePoll == eNetPoll::ePppoe ? kPppoeIf : ePoll == eNetPoll::eDhcp ? kNetEth : kUpnp;
  const uint32_t dwSize = ePoll == eNetPoll::ePppoe ? kPppoeIfSize : ePoll == eNetPoll::eDhcp ? kNetEthSize : kUpnpSize;
  const uint32_t dwAssist = ePoll == eNetPoll::ePppoe ? 0x10 : ePoll == eNetPoll::eDhcp ? 0x4 : 0x40000;
  const tagBlockInfo stPart{eBlock::eNetwork, 101, dwAssist, false, dwSize, "NetCfgStruct part"};
  std::vector<uint8_t> vecPart;
  if (ReadBlock(m_tabs.Link(), m_tabs.Device().hUser, stPart, vecPart) != 0) return false;
  if (std::equal(vecPart.begin(), vecPart.end(), Net().begin() + offset)) return false;
  // Only the working copy takes the device's new state; the snapshot stays as loaded.
  std::copy(vecPart.begin(), vecPart.end(), Net().begin() + offset);
  if (bUpnp) ShowUpnpState(true);
  else ShowAddresses();
  return true;
}

tagNetworkControls CNetworkPageModel::Controls() const {
  tagNetworkControls stControls;
  stControls.strAddress = m_stView.strAddress;
  stControls.strMask = m_stView.strMask;
  // A mask text that is not a full dotted address gives 0 here, while strMask still carries it as
  // shown.
  stControls.dwMask = AddressValue(m_stView.strMask);
  stControls.strGateway = m_stView.strGateway;
  stControls.strPrimaryDns = m_stView.strPrimaryDns;
  stControls.strSecondaryDns = m_stView.strSecondaryDns;
  stControls.strHttpPort = m_stView.astrPorts[0];
  stControls.strCommandPort = m_stView.astrPorts[1];
  stControls.strMediaPort = m_stView.astrPorts[2];
  stControls.strMobilePort = m_stView.astrPorts[3];
  return stControls;
}

}  // namespace CameraConfig
