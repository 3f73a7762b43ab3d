/*
 * Backs the network settings page by moving values between typed input, view data and the
 * configuration store's working copy. Address, port, DDNS, UPnP and PPPoE setters change the
 * structure they are given and send nothing. Talking to the device is left to PollNetworkState,
 * which fetches fresh state when a timer fires, and SetDhcpNow, which sends the whole block and
 * reads it back. Both work on the store's shared stWorking, so edits made there earlier are part
 * of what SetDhcpNow sends.
 */
#include "NetworkPage.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "ConfigStore.h"
#include "ControlText.h"
#include "NameText.h"

namespace NvrConfig {

namespace {

constexpr int32_t kNever = 2147483647;
// The index is the interval's position on the page. The cases in IntervalPositionOf return these
// same indexes, so a change of order or length here has to be made there too.
constexpr int32_t kIntervals[] = {60, 300, 600, 900, 1800, kNever};

std::string Field(const char* pField, std::size_t nSize) { return NvrCommon::BoundedText(pField, nSize); }

// Reads the whole network block into a buffer of its own; false on a refused read.
bool ReadNetwork(NCL::ICiu& ciu, int32_t hUser, NetCfgStruct& stOut) {
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  pBuffer->m_dwMainCommand = 101;
  pBuffer->m_dwAssistCommand = kWholeBlock;
  if (ciu.GetConfig(hUser, pBuffer.get()) != 0) return false;
  std::memcpy(&stOut, pBuffer->m_acConfig, sizeof stOut);
  // The whole block carries the PPPoE and DDNS passwords, so this copy is wiped before its heap
  // memory is released.
  explicit_bzero(pBuffer.get(), sizeof(CfgInfoBuffer));
  return true;
}

// Reads the UPnP part alone (assist 0x40000, 104 bytes); false on a refused read.
bool ReadUpnpPart(NCL::ICiu& ciu, int32_t hUser, UPNPConfigStruct& stOut) {
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  pBuffer->m_dwMainCommand = 101;
  pBuffer->m_dwAssistCommand = kUpnpPart;
  pBuffer->m_dwConfigLen = sizeof stOut;
  if (ciu.GetConfig(hUser, pBuffer.get()) != 0) return false;
  std::memcpy(&stOut, pBuffer->m_acConfig, sizeof stOut);
  return true;
}

// Clearing the whole field first removes the tail of a longer old value, and copying at most nSize
// - 1 bytes keeps a terminating zero. nSize must be at least 1, since nSize - 1 would wrap at 0.
void StoreField(char* pField, std::size_t nSize, const std::string& strText) {
  std::memset(pField, 0, nSize);
  std::memcpy(pField, strText.data(), std::min(strText.size(), nSize - 1));
}

}  // namespace

void StoreAddressField(NetCfgStruct& stNet, eAddressField field, const std::string& strText) {
  switch (field) {
    case eAddressField::eAddress: StoreField(stNet.NetEth.IPAddress, sizeof stNet.NetEth.IPAddress, strText); break;
    case eAddressField::eMask: StoreField(stNet.NetEth.SubnetMask, sizeof stNet.NetEth.SubnetMask, strText); break;
    case eAddressField::eGateway: StoreField(stNet.NetEth.Gateway, sizeof stNet.NetEth.Gateway, strText); break;
    case eAddressField::ePrimaryDns: StoreField(stNet.DNSCfg.PrimaryDNS, sizeof stNet.DNSCfg.PrimaryDNS, strText); break;
    case eAddressField::eSecondaryDns:
      StoreField(stNet.DNSCfg.SecondaryDNS, sizeof stNet.DNSCfg.SecondaryDNS, strText);
      break;
  }
}

// PPPoE is tested first, so it wins when both enable flags are 1. A flag with a value other than 1
// counts as off.
int32_t ConnectionModeOf(const NetCfgStruct& stNet) {
  if (stNet.PPPoECfg.PPPoEEnable == 1) return kModePppoe;
  return stNet.DHCPCfg.DhcpEnable == 1 ? kModeDhcp : kModeStatic;
}

// Sets both enable flags together, so that choosing one mode switches the other off, then picks
// the addresses to show. PPPoE has its own block of addresses in PPPoEIF, while DHCP and static
// both show NetEth. The stored addresses themselves are not changed.
tagModeView ApplyConnectionMode(NetCfgStruct& stNet, int32_t nMode) {
  tagModeView stView;
  stNet.DHCPCfg.DhcpEnable = nMode == kModeDhcp ? 1 : 0;
  stNet.PPPoECfg.PPPoEEnable = nMode == kModePppoe ? 1 : 0;
  stView.bAddressesEditable = nMode == kModeStatic;
  stView.bSetButtonShown = nMode != kModeStatic;
  if (nMode == kModePppoe) {
    stView.strAddress = Field(stNet.PPPoEIF.PPPoEIP, sizeof stNet.PPPoEIF.PPPoEIP);
    stView.strMask = Field(stNet.PPPoEIF.PPPoESubnetMask, sizeof stNet.PPPoEIF.PPPoESubnetMask);
    stView.strGateway = Field(stNet.PPPoEIF.PPPoEGateway, sizeof stNet.PPPoEIF.PPPoEGateway);
  } else {
    stView.strAddress = Field(stNet.NetEth.IPAddress, sizeof stNet.NetEth.IPAddress);
    stView.strMask = Field(stNet.NetEth.SubnetMask, sizeof stNet.NetEth.SubnetMask);
    stView.strGateway = Field(stNet.NetEth.Gateway, sizeof stNet.NetEth.Gateway);
  }
  return stView;
}

// Limits typed input before it is shown or stored: 70000 becomes 65535, and an HTTP port of 0
// becomes 1. For the other ports a value of 0 or below comes back unchanged, and StorePort turns a
// negative one into 0.
int32_t ClampPort(ePort port, int32_t nTyped) {
  if (port == ePort::eHttp && nTyped <= 0) return 1;
  return nTyped > 65535 ? 65535 : nTyped;
}

void StorePort(NetCfgStruct& stNet, ePort port, int32_t nValue) {
  // The limits are applied before the narrowing cast, because a plain cast to 16 bits would wrap
  // 70000 to 4464.
  const auto wValue = static_cast<uint16_t>(nValue < 0 ? 0 : (nValue > 65535 ? 65535 : nValue));
  switch (port) {
    case ePort::eHttp: stNet.HttpCfg.HttpPort = wValue; break;
    case ePort::eCommand: stNet.ListenPortCfg.LocalCmdPort = wValue; break;
    case ePort::eMedia: stNet.ListenPortCfg.LocalMediaPort = wValue; break;
    case ePort::eMobile: stNet.MobileCfg.TideMobile.MobilePort = wValue; break;
  }
}

int32_t DdnsEntryCount(const NetCfgStruct& stNet) { return ClampCount(stNet.DDNSCfg.DdnsProtocolCount, kMaxDdnsEntries); }

bool DdnsOn(const NetCfgStruct& stNet) { return FirstEnabledDdnsEntry(stNet.DDNSCfg) >= 0; }

// Switching on keeps an entry that is already enabled and falls back to entry 0 when there is
// none. Switching off clears the flag of the counted entries but leaves their account data in
// place.
void SetDdns(NetCfgStruct& stNet, bool bOn) {
  const int32_t nCount = DdnsEntryCount(stNet);
  if (bOn) {
    if (!DdnsOn(stNet)) stNet.DDNSCfg.DDNS[0].DdnsEnable = 1;
    return;
  }
  for (int32_t i = 0; i < nCount; ++i) stNet.DDNSCfg.DDNS[i].DdnsEnable = 0;
}

bool UpnpRowShown(const NetCfgStruct& stNet) { return stNet.UPNPConfig.Valid != 0; }

void SetUpnp(NetCfgStruct& stNet, bool bOn) { stNet.UPNPConfig.Enable = bOn ? 1 : 0; }

// Returns the message number to announce, or 0 when the timer is not due, the read is refused or
// nothing changed. Just the part that belongs to the timer is copied into the working copy, so
// unsaved edits in other parts of the block survive a poll.
int32_t PollNetworkState(NCL::ICiu& ciu, int32_t hUser, int32_t nTimer) {
  NetCfgStruct& stNet = CConfigStore::Instance().Network().stWorking;
  const bool bDue = (nTimer == kDhcpPoll && stNet.DHCPCfg.DhcpEnable == 1 && stNet.DHCPState.DhcpState != 2) ||
                    (nTimer == kPppoePoll && stNet.PPPoECfg.PPPoEEnable == 1 && stNet.PPPoEIF.PPPoEState != 2) ||
                    (nTimer == kUpnpPoll && stNet.UPNPConfig.Enable == 1);
  if (!bDue) return 0;
  if (nTimer == kUpnpPoll) {
    UPNPConfigStruct stFetched{};
    if (!ReadUpnpPart(ciu, hUser, stFetched) || SamePart(stFetched, stNet.UPNPConfig)) return 0;
    stNet.UPNPConfig = stFetched;
    return 20012;
  }
  auto pFetched = std::make_unique<NetCfgStruct>();
  if (!ReadNetwork(ciu, hUser, *pFetched)) return 0;
  int32_t nMessage = 0;
  if (nTimer == kDhcpPoll && !SamePart(pFetched->NetEth, stNet.NetEth)) {
    stNet.NetEth = pFetched->NetEth;
    nMessage = 20000;
  } else if (nTimer == kPppoePoll && !SamePart(pFetched->PPPoEIF, stNet.PPPoEIF)) {
    // PPPoEIF includes PPPoEState, so once a state of 2 has been copied here the PPPoE timer is no
    // longer due.
    stNet.PPPoEIF = pFetched->PPPoEIF;
    nMessage = 20001;
  }
  explicit_bzero(pFetched.get(), sizeof(NetCfgStruct));
  return nMessage;
}

// Sends the working copy, then replaces it with what the device reports. On failure the device's
// result is returned and the working copy stays as it was; pFailedStep, which may be null, tells
// the two cases apart. After eReadBack the device has already accepted the settings.
int32_t SetDhcpNow(NCL::ICiu& ciu, int32_t hUser, eDhcpStep* pFailedStep) {
  NetCfgStruct& stNet = CConfigStore::Instance().Network().stWorking;
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  pBuffer->m_dwMainCommand = 102;
  pBuffer->m_dwAssistCommand = kWholeBlock;
  pBuffer->m_dwConfigLen = sizeof stNet;
  std::memcpy(pBuffer->m_acConfig, &stNet, sizeof stNet);
  const int32_t nResult = ciu.SetConfig(hUser, pBuffer.get());
  // The wipe removes the passwords and also clears the buffer for the read that reuses it, which
  // is why the command fields are filled in again below.
  explicit_bzero(pBuffer.get(), sizeof(CfgInfoBuffer));
  if (nResult != 0) {
    if (pFailedStep != nullptr) *pFailedStep = eDhcpStep::eSend;
    return nResult;
  }
  pBuffer->m_dwMainCommand = 101;
  pBuffer->m_dwAssistCommand = kWholeBlock;
  pBuffer->m_dwConfigLen = sizeof stNet;
  const int32_t nRead = ciu.GetConfig(hUser, pBuffer.get());
  if (nRead != 0) {
    if (pFailedStep != nullptr) *pFailedStep = eDhcpStep::eReadBack;
    return nRead;
  }
  std::memcpy(&stNet, pBuffer->m_acConfig, sizeof stNet);
  explicit_bzero(pBuffer.get(), sizeof(CfgInfoBuffer));
  return 0;
}

// Whole minutes decide the position, so 330 seconds gives 330 / 60 = 5 and position 1, which
// IntervalSecondsOf turns back into 300. Values without a case, such as 1200 (20 minutes), land on
// the last position, kNever.
int32_t IntervalPositionOf(int32_t nSeconds) {
  switch (nSeconds / 60) {
    case 1: return 0;
    case 5: return 1;
    case 10: return 2;
    case 15: return 3;
    case 30: return 4;
    default: return 5;
  }
}

// A position outside the table, including a negative one, means kNever.
int32_t IntervalSecondsOf(int32_t nPosition) {
  if (nPosition < 0 || nPosition >= static_cast<int32_t>(std::size(kIntervals))) return kNever;
  return kIntervals[nPosition];
}

// Returns the lowest enabled index within the clamped count, or -1 when no counted entry is
// enabled.
int32_t FirstEnabledDdnsEntry(const DDNSCfgStruct& stDdns) {
  const int32_t nCount = ClampCount(stDdns.DdnsProtocolCount, kMaxDdnsEntries);
  for (int32_t i = 0; i < nCount; ++i)
    if (stDdns.DDNS[i].DdnsEnable == 1) return i;
  return -1;
}

// The last counted entry is the one that cannot be edited: with a count of 3, entries 0 and 1 pass
// and entry 2 does not. The index is not range-checked here.
bool DdnsEntryEditable(const DDNSCfgStruct& stDdns, int32_t nEntry) {
  return nEntry != ClampCount(stDdns.DdnsProtocolCount, kMaxDdnsEntries) - 1;
}

// The index is checked before anything is changed, so a false result leaves the structure
// untouched. nInterval is a position in the interval table, not a number of seconds.
bool StoreDdnsEntry(DDNSCfgStruct& stDdns, const tagDdnsInput& stInput) {
  const int32_t nCount = ClampCount(stDdns.DdnsProtocolCount, kMaxDdnsEntries);
  if (stInput.nEntry < 0 || stInput.nEntry >= nCount) return false;
  // Clears the flag in the whole array, also past the count, so that the stored entry ends up as
  // the only enabled one.
  for (DDNSStruct& stEntry : stDdns.DDNS) stEntry.DdnsEnable = 0;
  DDNSStruct& stEntry = stDdns.DDNS[stInput.nEntry];
  StoreUtf8Field(stEntry.DomainName, sizeof stEntry.DomainName, stInput.strDomain);
  StoreUtf8Field(stEntry.UserName, sizeof stEntry.UserName, stInput.strUser);
  StoreUtf8Field(stEntry.UserPassword, sizeof stEntry.UserPassword, stInput.strPassword);
  stEntry.AutoRegIntervals = IntervalSecondsOf(stInput.nInterval);
  stEntry.DdnsEnable = 1;
  return true;
}

void StorePppoeAccount(NetCfgStruct& stNet, const std::string& strUser, const std::string& strPassword) {
  StoreUtf8Field(stNet.PPPoECfg.PPPoEUser, sizeof stNet.PPPoECfg.PPPoEUser, strUser);
  StoreUtf8Field(stNet.PPPoECfg.PPPoEPassword, sizeof stNet.PPPoECfg.PPPoEPassword, strPassword);
}

// A nonzero Valid is also what UpnpRowShown tests, so the row is shown after this.
void AcceptUpnp(UPNPConfigStruct& stUpnp) { stUpnp.Valid = 1; }

// Stores one number as both the local and the external port of a row and returns what was stored,
// which may differ from what was typed.
int32_t StoreUpnpPort(UPNPConfigStruct& stUpnp, eUpnpRow row, int32_t nTyped) {
  struct tagRow {
    int32_t* pnLocal;
    int32_t* pnExport;
  };
  const tagRow astRows[] = {{&stUpnp.LocalCommand, &stUpnp.ExportCommand},
                            {&stUpnp.LocalMedia, &stUpnp.ExportMedia},
                            {&stUpnp.LocalHttp, &stUpnp.ExportHttp},
                            {&stUpnp.LocalMobile, &stUpnp.ExportMobile}};
  // The row's enum value is the index, so the order of astRows has to follow eUpnpRow.
  const tagRow& stRow = astRows[static_cast<int>(row)];
  int32_t nValue = nTyped > 65535 ? 65535 : nTyped;
  for (const tagRow& stOther : astRows) {
    // Two rows must not share an external port, so a clash falls back to this row's present one.
    // With command on 8000 and media on 8001, typing 8000 for media yields 8001, and the local
    // media port becomes 8001 as well.
    if (&stOther != &stRow && *stOther.pnExport == nValue) nValue = *stRow.pnExport;
  }
  *stRow.pnLocal = nValue;
  *stRow.pnExport = nValue;
  return nValue;
}

}  // namespace NvrConfig
