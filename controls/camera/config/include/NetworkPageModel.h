#pragma once

// The network page without Qt: connection mode, addresses, DNS servers, the four ports, the DDNS,
// UPnP and P2P switches over the working copies of block 101 and its P2P part; the apply-DHCP
// action, and the polls of the addresses a DHCP or PPPoE camera obtains and of the UPnP state.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CameraSave.h"
#include "CameraTabModel.h"

namespace CameraConfig {

enum class eNetMode : int32_t { eStatic = 0, eDhcp = 1, ePppoe = 2 };
// The controls the address handler writes from.
enum class eNetAddress : int32_t { eAddress = 582, eMask = 583, eGateway = 584, ePrimaryDns = 586, eSecondaryDns = 587 };
enum class eNetPort : int32_t { eHttp = 0, eCommand = 1, eMedia = 2, eMobile = 3 };
// The three polls: PPPoE addresses (timer 1000), DHCP addresses (1001), UPnP state (1002).
enum class eNetPoll : int32_t { ePppoe = 1000, eDhcp = 1001, eUpnp = 1002 };

class CNetworkPageModel {
 public:
  struct tagView {
    eNetMode eMode = eNetMode::eStatic;
    bool bModeSetShown = false, bAddressesEnabled = true;
    std::string strAddress, strMask, strGateway, strMac, strPrimaryDns, strSecondaryDns;
    std::string astrPorts[4];
    bool bDdnsOn = false, bDdnsSetEnabled = false;
    bool bUpnpShown = false, bUpnpOn = false, bUpnpSetEnabled = false;
    std::string strWanAddress;
    bool bP2PEnabled = false, bP2POn = false;
  };
  using FnConfirm = std::function<bool(const std::string& strTextKey, const std::string& strCaptionKey)>;

  explicit CNetworkPageModel(CCameraTabModel& tabs) : m_tabs(tabs) { LoadPage(); }

  const tagView& View() const { return m_stView; }
  // Every control from the working copy (the loader and the tab control's refresh).
  void LoadPage();
  void OnModeChanged(eNetMode eMode);
  // A typed address into its 16-byte field; a text that does not fit is refused: false, the field
  // as it was.
  bool OnAddressChanged(eNetAddress eControl, const std::string& strText);
  // A typed port: stored, or the text the edit shows instead (65535 above the range; for HTTP the
  // stored port when it equals one of the others). Returns what the edit shows.
  std::string OnPortChanged(eNetPort ePort, const std::string& strText);
  void OnDdnsSwitch(bool bOn);
  void OnUpnpSwitch(bool bOn);
  void OnP2PSwitch(bool bOn);
  // The DDNS part (17,032 bytes) for its dialog, and the dialog's result on OK.
  std::vector<uint8_t> DdnsPart() const;
  void SetDdnsPart(const std::vector<uint8_t>& vecPart);
  // Apply DHCP (DHCP mode): asks, sends block 102 whole and reads it back. The send's result, or
  // -1 when the user said no or the mode is not DHCP.
  int32_t ApplyDhcp(const FnConfirm& fnConfirm);

  // Whether the poll runs now (its mode on and the state not yet 2).
  bool PollDue(eNetPoll ePoll) const;
  // One poll tick (the page visible): reads the sub-record and takes it when it changed. true
  // when the view changed.
  bool Poll(eNetPoll ePoll);

  // The controls as the save reads them.
  tagNetworkControls Controls() const;

 private:
  std::vector<uint8_t>& Net() { return m_tabs.Mirror().Working(eBlock::eNetwork); }
  const std::vector<uint8_t>& Net() const { return m_tabs.Mirror().Working(eBlock::eNetwork); }
  int32_t DdnsCount() const;
  void ShowAddresses();
  void ShowUpnpState(bool bRefresh);

  CCameraTabModel& m_tabs;
  tagView m_stView;
};

// A dotted address text as the address control's 32-bit value (first number in the high byte);
// 0 for a text that is no address.
uint32_t AddressValue(const std::string& strText);

}  // namespace CameraConfig
