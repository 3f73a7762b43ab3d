#pragma once

// The Wi-Fi page and its hotspot dialog without Qt: the wireless switch and DHCP choice in the
// working copy of block 101, the hotspots the camera found, and the connect, disconnect and
// refresh that go to the camera at once.

#include <cstdint>
#include <string>
#include <vector>

#include "CameraTabModel.h"

namespace CameraConfig {

namespace Wifi {
constexpr std::size_t kDhcp = 17396, kDhcpEnable = 17400;
constexpr std::size_t kNetEth = 17412, kNetEthSize = 72;
constexpr std::size_t kAddress = 17416, kMask = 17432, kGateway = 17448, kMac = 17464;
constexpr std::size_t kPrimaryDns = 17488, kSecondaryDns = 17504;
constexpr std::size_t kAccessPoints = 17520, kAccessPointsSize = 1684, kEntrySize = 168;
constexpr int32_t kEntries = 10;
constexpr std::size_t kConnect = 19204, kConnectSize = 836;
constexpr std::size_t kStatus = 20040, kStatusEnable = 20044;
// Offsets inside a hotspot entry and inside the connect record.
constexpr std::size_t kEntrySsid = 4, kEntryMac = 132, kEntrySignal = 152, kEntryAuth = 156, kEntryEncryption = 160;
constexpr std::size_t kConnectFlag = 4, kConnectSsid = 8, kConnectMac = 136, kConnectNetworkType = 156,
                      kConnectAuth = 160, kConnectEncryption = 164, kKeyValid = 168, kDefaultKey = 172,
                      kKeys = 176, kKeySize = 132, kPassphrase = 704;
constexpr std::size_t kSsidBytes = 128, kMacBytes = 20, kKeyBytes = 128;
}  // namespace Wifi

struct tagHotspotRow {
  int32_t nEntry;         // 0..9
  std::string strSsid;    // with the connected or connecting mark key appended when it is the connect record's
  const char* pszState;   // null, IDS_WIFI_CONNECTED or IDS_WIFI_CONNECTING
  std::string strSignal;  // "%d%%"
  const char* pszEncryption;  // IDS_WIFI_ENCRPY or IDS_WIFI_UNENCRPY
  std::string strMac;         // the entry's MAC (18 significant bytes): a refilled list keeps the selection by it
};

// The hotspot dialog (dialog 6617) on a private connect record.
class CHotspotModel {
 public:
  CHotspotModel(CCameraTabModel& tabs, std::vector<uint8_t> vecRecord, bool bEditable);

  struct tagView {
    std::string strSsid;
    int32_t nAuth = 0;                  // 0..6
    std::vector<const char*> vecEncryptionItems;
    int32_t nEncryption = 0;            // item index
    bool bPasswordEnabled = false, bKeyIndexEnabled = false;
    int32_t nKeyIndex = 0;              // 0..3
    std::string strPassword;
    bool bEditable = false;
  };
  const tagView& View() const { return m_stView; }
  void OnAuthChanged(int32_t nAuth);
  // By the item's index (the items' texts are translations).
  void OnEncryptionChanged(int32_t nItem);
  // Checks the key, sends the connect record; 0 on success (then Connected()), else the check's
  // or the camera's failure (its message shown) with the dialog's input kept.
  int32_t Connect(const std::string& strSsid, const std::string& strPassword, int32_t nKeyIndex);
  bool Connected() const { return m_bConnected; }
  const std::vector<uint8_t>& Record() const { return m_vecRecord; }

 private:
  CCameraTabModel& m_tabs;
  std::vector<uint8_t> m_vecRecord;
  tagView m_stView;
  bool m_bConnected = false;
};

class CWifiPageModel {
 public:
  explicit CWifiPageModel(CCameraTabModel& tabs) : m_tabs(tabs) { LoadPage(); }

  struct tagView {
    bool bEnabled = false, bDhcp = false;
    bool bDhcpChoiceEnabled = false, bAddressesEnabled = false, bDnsEnabled = false;
    std::string strAddress, strMask, strGateway, strMac, strPrimaryDns, strSecondaryDns;
    std::string strInUse;  // the connected SSID, empty for none
    bool bDisconnectEnabled = false;
    std::vector<tagHotspotRow> vecRows;
  };
  const tagView& View() const { return m_stView; }
  void LoadPage();
  void OnEnableChanged(bool bOn);
  void OnDhcpChanged(bool bDhcp);
  // The refresh of the hotspots, the connect record and (with DHCP) the address: true when every
  // read passed; the reporting variant shows IDS_WIFI_REFRESH_ACCESS_POINT_ERR on failure.
  bool Refresh(bool bReport);
  // The 5-second timer: a quiet refresh unless a hotspot dialog is open or the camera is connected.
  void OnTimer();
  // The record the hotspot dialog starts with for a row (the stored one, with its keys, for the
  // connected hotspot), or an empty one for a new hotspot (nEntry -1).
  std::vector<uint8_t> RecordForHotspot(int32_t nEntry) const;
  void SetBusy(bool bBusy) { m_bBusy = bBusy; }
  // After a hotspot dialog that connected: its record is the connect record now.
  void OnConnected(const std::vector<uint8_t>& vecRecord);
  // 0, or the camera's result (IDS_WIFI_DISCONNECT_ERR shown).
  int32_t Disconnect();

 private:
  std::vector<uint8_t>& Net() { return m_tabs.Mirror().Working(eBlock::eNetwork); }
  const std::vector<uint8_t>& Net() const { return m_tabs.Mirror().Working(eBlock::eNetwork); }
  // The switch's controls (and the DHCP choice's, last) without touching the working copy.
  void ShowEnable(bool bOn);
  void FillHotspotList();

  CCameraTabModel& m_tabs;
  tagView m_stView;
  bool m_bBusy = false;
};

}  // namespace CameraConfig
