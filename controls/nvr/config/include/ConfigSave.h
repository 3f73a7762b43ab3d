#pragma once

// The save of all settings: every block whose working copy differs from its load snapshot goes
// to the device in a fixed order, with the unchanged parts marked absent; the first failure
// shows its message and ends the save. The checks of the network page run first, before any
// block goes out, so a bad address or port never leaves the device half saved.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "ConfigStore.h"
#include "ICiu.h"

namespace NvrConfig {

// Messages posted to the control's main view after a save.
constexpr uint32_t kMsgDeviceNameChanged = 1156;   // wParam 0
constexpr uint32_t kMsgChannelRenamed = 1151;      // wParam = channel index
// The device's answer to set 106 that asks for the OSD positions to be taken back.
constexpr int32_t kResultOsdPositionRefused = 16009;

// What the save shows and posts: the message keys of the language file, the main view's messages.
class ISaveSink {
 public:
  virtual ~ISaveSink() = default;
  virtual void ShowError(const char* pszKey) = 0;
  virtual void PostToMainView(uint32_t dwMessage, uintptr_t wParam) = 0;
};

// The network page's controls as the save reads them.
struct tagNetworkInput {
  int32_t nConnectionMode = 0;  // 0 static address, 1 DHCP, 2 PPPoE
  std::string strIPAddress, strSubnetMask, strGateway, strPrimaryDns, strSecondaryDns;
  uint32_t dwSubnetMask = 0;    // the mask control's value, first byte in the high byte
  std::string strHttpPort, strCommandPort, strMediaPort, strMobilePort;  // edit texts
};

// The server page's two address edits (centre and alarm server).
struct tagServerInput {
  std::string strCentreServer, strAlarmServer;
};

struct tagSaveInput {
  std::optional<tagNetworkInput> stNetwork;  // absent: the page was never created
  std::optional<tagServerInput> stServers;
};

// true when every step passed; false after the first failure (its message shown) and when the
// store holds no successful load.
bool SaveAllConfig(NCL::ICiu& ciu, int32_t hUser, const tagSaveInput& stInput, ISaveSink& sink);
// The last two steps of that save alone, after the channel-binding dialog: block 140 when the
// source devices changed, then the changed decoder bindings. true when both passed.
bool SaveChannelBindings(NCL::ICiu& ciu, int32_t hUser, ISaveSink& sink);

// The network checks alone, in the save's order, writing the address texts into copy A: null
// when they pass, else the key of the first failure (the text names the field and the fault).
// A value equal to the device's own (the load snapshot) is never refused.
const char* CheckAndStoreNetwork(const tagNetworkInput& stInput);

// The value of a dotted mask text, first byte in the high byte; 0 for a text that is no address.
uint32_t MaskValueOf(const std::string& strText);
// A dotted IPv4 address whose first number is not 0, not 127 and below 224.
bool IsValidHostAddress(const char* pszText);
// A mask of contiguous one bits from bit 31 down, neither 0 nor all ones.
bool IsValidSubnetMask(uint32_t dwMask);
// An edit's text as a decimal integer; a text that is no number is 0.
int32_t DecimalOf(const std::string& strText);

// Sends a whole block with its set command through the store's transfer buffer; the unit's result.
template <typename TBlock>
int32_t SendBlock(NCL::ICiu& ciu, int32_t hUser, uint32_t dwSetCommand, const TBlock& stData) {
  CfgInfoBuffer& stBuffer = CConfigStore::Instance().Transfer();
  std::memset(&stBuffer, 0, sizeof stBuffer);
  stBuffer.m_dwMainCommand = dwSetCommand;
  stBuffer.m_dwAssistCommand = kWholeBlock;
  // The whole record as the client library defines it: a shorter length would cut off the
  // parts at its end (the decoder block's PTZ replenish part, the last custom switches).
  stBuffer.m_dwConfigLen = sizeof(TBlock);
  static_assert(sizeof(TBlock) <= sizeof stBuffer.m_acConfig);
  std::memcpy(stBuffer.m_acConfig, &stData, sizeof(TBlock));
  return ciu.SetConfig(hUser, &stBuffer);
}

}  // namespace NvrConfig
