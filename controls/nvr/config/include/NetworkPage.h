#pragma once

// The network page's logic over copy A of the network block (101/102): the connection modes, the
// port clamps, dynamic DNS and UPnP on and off, the state polls while the page shows, and the
// set-DHCP action; and the models of its DDNS, PPPoE and UPnP dialogs.

#include <cstdint>
#include <string>

#include "ClientConfigTypes.h"
#include "ICiu.h"

namespace NvrConfig {

// Connection modes: the positions of the mode list.
constexpr int32_t kModeStatic = 0;
constexpr int32_t kModeDhcp = 1;
constexpr int32_t kModePppoe = 2;

// The mode a block loads as: PPPoE when its PPPoE word is 1, DHCP when its DHCP word is 1, else a
// static address.
int32_t ConnectionModeOf(const NetCfgStruct& stNet);

// What the page shows for a mode.
struct tagModeView {
  bool bAddressesEditable = true;  // address, mask and gateway
  bool bSetButtonShown = false;    // set DHCP / PPPoE account
  std::string strAddress, strMask, strGateway;
};
// Applies a mode to copy A (the DHCP and PPPoE words) and says what the page shows: the PPPoE
// addresses in the PPPoE mode, the Ethernet ones otherwise.
tagModeView ApplyConnectionMode(NetCfgStruct& stNet, int32_t nMode);

// The address fields the page edits. A typed text goes into copy A at once (cut to its 16-byte
// field), so a switch of the mode and back shows it again; the PPPoE addresses are the device's
// and never written.
enum class eAddressField { eAddress, eMask, eGateway, ePrimaryDns, eSecondaryDns };
void StoreAddressField(NetCfgStruct& stNet, eAddressField field, const std::string& strText);

// The port edits in the page's order.
enum class ePort { eHttp, eCommand, eMedia, eMobile };
// A typed port brought into range: at most 65,535; the HTTP port at least 1. The other three
// accept 0 here; the save refuses it.
int32_t ClampPort(ePort port, int32_t nTyped);
void StorePort(NetCfgStruct& stNet, ePort port, int32_t nValue);

// The DDNS entries the block holds, at most 32 (a count below 0 is none).
int32_t DdnsEntryCount(const NetCfgStruct& stNet);
bool DdnsOn(const NetCfgStruct& stNet);
// On: entry 0 becomes the one in use when none is. Off: no entry is in use.
void SetDdns(NetCfgStruct& stNet, bool bOn);

// The UPnP row is shown only when the device delivered the UPnP part.
bool UpnpRowShown(const NetCfgStruct& stNet);
void SetUpnp(NetCfgStruct& stNet, bool bOn);

// The state polls (timers 1000, 1001, 1002): each reads the block again (the UPnP poll its
// 104-byte UPnP part alone) when its state is due and copies a changed part into copy A. The message the page acts on (20000 Ethernet addresses,
// 20001 PPPoE addresses, 20012 UPnP), or 0 when nothing changed, nothing was due or the read
// failed.
constexpr int32_t kPppoePoll = 1000;
constexpr int32_t kDhcpPoll = 1001;
constexpr int32_t kUpnpPoll = 1002;
// The assist value of the network block's UPnP part.
constexpr uint32_t kUpnpPart = 0x40000;
int32_t PollNetworkState(NCL::ICiu& ciu, int32_t hUser, int32_t nTimer);

// Set DHCP: sends copy A (102) and reads the block back into copy A (101). The result of the
// first call that failed, else 0, and which step failed; copy A is unchanged on a failure.
enum class eDhcpStep { eSend, eReadBack };
int32_t SetDhcpNow(NCL::ICiu& ciu, int32_t hUser, eDhcpStep* pFailedStep = nullptr);

// The DDNS dialog: the update intervals (position <-> seconds) and the entry it opens on.
int32_t IntervalPositionOf(int32_t nSeconds);
int32_t IntervalSecondsOf(int32_t nPosition);  // no position: never
int32_t FirstEnabledDdnsEntry(const DDNSCfgStruct& stDdns);
// The last service of the list takes no domain or account.
bool DdnsEntryEditable(const DDNSCfgStruct& stDdns, int32_t nEntry);
struct tagDdnsInput {
  int32_t nEntry = -1;  // the server list's position
  std::string strDomain, strUser, strPassword;
  int32_t nInterval = -1;
};
// OK: the chosen entry becomes the only one in use, with the typed texts (cut at character
// boundaries to their fields) and the interval. false (nothing stored) when no entry is chosen.
bool StoreDdnsEntry(DDNSCfgStruct& stDdns, const tagDdnsInput& stInput);

// The PPPoE dialog's OK: the account into copy A's PPPoE part.
void StorePppoeAccount(NetCfgStruct& stNet, const std::string& strUser, const std::string& strPassword);

// The UPnP dialog's OK marks the part delivered.
void AcceptUpnp(UPNPConfigStruct& stUpnp);
// A typed external port of a UPnP row: at most 65,535, and a port another row maps already gives
// way to the row's own. The result becomes the row's local and external port; the dialog shows it.
enum class eUpnpRow { eCommand, eMedia, eHttp, eMobile };
int32_t StoreUpnpPort(UPNPConfigStruct& stUpnp, eUpnpRow row, int32_t nTyped);

}  // namespace NvrConfig
