/*
 * Turns the Wi-Fi bytes of the network block into view state and back, for a page that lists
 * hotspots and a dialog that joins one. The page works on the bytes from Net(), while the dialog
 * edits its own copy of one connection record. RecordForHotspot builds such a record,
 * CHotspotModel::Connect sends it to the camera, and OnConnected copies a record into the page's
 * bytes and reloads the view.
 */
#include "WifiPageModel.h"

#include <algorithm>

#include "BlockIo.h"

namespace CameraConfig {

namespace {

const char* const kAuthKeys[7] = {"IDS_WIFI_OPEN",    "IDS_WIFI_SHARED", "IDS_WIFI_WPAPSK", "IDS_WIFI_WPA2PSK",
                                  "IDS_WIFI_WPANONE", "IDS_WIFI_WPA",    "IDS_WIFI_WPA2"};

tagBlockInfo WifiPart(uint32_t dwAssist, uint32_t dwSize) {
  return tagBlockInfo{eBlock::eNetwork, 101, dwAssist, true, dwSize, "NetCfgStruct Wi-Fi part"};
}

bool SameText(const std::vector<uint8_t>& vecA, std::size_t a, const std::vector<uint8_t>& vecB, std::size_t b,
              std::size_t capacity) {
  return GetText(vecA, a, capacity) == GetText(vecB, b, capacity);
}

}  // namespace

// ----- Hotspot dialog --------------------------------------------------------------------------

CHotspotModel::CHotspotModel(CCameraTabModel& tabs, std::vector<uint8_t> vecRecord, bool bEditable)
    : m_tabs(tabs), m_vecRecord(std::move(vecRecord)) {
  // The offsets used below are fixed, so a short record is filled up with zeros before the first
  // read.
  m_vecRecord.resize(Wifi::kConnectSize, 0);
  m_stView.bEditable = bEditable;
  m_stView.strSsid = GetText(m_vecRecord, Wifi::kConnectSsid, Wifi::kSsidBytes);
  const int32_t nAuth = Get32(m_vecRecord, Wifi::kConnectAuth);
  if (Get32(m_vecRecord, Wifi::kKeyValid) == 1) {
    const int32_t nKey = Get32(m_vecRecord, Wifi::kDefaultKey);
    // Stored key numbers run from 1 to 4 and slots from 0, so key 3 lies at kKeys + 2 * kKeySize.
    // Any other number, such as the 0 that Connect writes for WPA, selects the passphrase. The
    // text follows a four-byte flag.
    const std::size_t key = nKey >= 1 && nKey <= 4 ? Wifi::kKeys + Wifi::kKeySize * (nKey - 1) : Wifi::kPassphrase;
    m_stView.strPassword = GetText(m_vecRecord, key + 4, Wifi::kKeyBytes);
  }
  // OnAuthChanged ignores values outside 0 to 6, which would leave the encryption list unfilled,
  // so an unknown stored mode is shown as 0.
  OnAuthChanged(nAuth >= 0 && nAuth <= 6 ? nAuth : 0);
}

// Preselects the encryption from the stored record, not from the item last shown. With 3 stored,
// modes 2 to 6 select item 1 (AES), while modes 0 and 1 fall back to item 0.
void CHotspotModel::OnAuthChanged(int32_t nAuth) {
  if (nAuth < 0 || nAuth > 6) return;
  m_stView.nAuth = nAuth;
  const int32_t nEncryption = Get32(m_vecRecord, Wifi::kConnectEncryption);
  if (nAuth <= 1) {
    m_stView.vecEncryptionItems = {"IDS_WIFI_NONE", "IDS_WIFI_WEP"};
    m_stView.nEncryption = nEncryption == 1 ? 1 : 0;
  } else {
    m_stView.vecEncryptionItems = {"IDS_WIFI_TKIP", "IDS_WIFI_AES"};
    m_stView.nEncryption = nEncryption == 3 ? 1 : 0;
  }
  OnEncryptionChanged(m_stView.nEncryption);
}

void CHotspotModel::OnEncryptionChanged(int32_t nItem) {
  if (nItem < 0 || nItem > 1) return;
  m_stView.nEncryption = nItem;
  if (m_stView.nAuth <= 1) {
    // Item 0 is the open network, item 1 WEP with its key index.
    m_stView.bPasswordEnabled = m_stView.bKeyIndexEnabled = nItem == 1;
  } else {
    m_stView.bPasswordEnabled = true;
    m_stView.bKeyIndexEnabled = false;
  }
}

// Fills a copy of the record and keeps it only once the camera has accepted it, so a refused
// password or failed send leaves m_vecRecord unchanged. Returns 0 on success, -1 for input refused
// here, otherwise the result of SendBlock.
int32_t CHotspotModel::Connect(const std::string& strSsid, const std::string& strPassword, int32_t nKeyIndex) {
  std::vector<uint8_t> vecRecord = m_vecRecord;
  const auto fail = [this](const char* pszKey) {
    m_tabs.View().ShowMessage(pszKey, "IDS_ERROR", eIcon::eWarning);
    return -1;
  };
  // A name longer than its field is refused, never cut.
  if (!SetText(vecRecord, Wifi::kConnectSsid, Wifi::kSsidBytes, strSsid)) return fail("IDS_WIFI_CONNECT_ERR");
  const int32_t nAuth = m_stView.nAuth;
  Set32(vecRecord, 0, 1);
  Set32(vecRecord, Wifi::kConnectFlag, 1);
  Set32(vecRecord, Wifi::kConnectNetworkType, 0);
  Set32(vecRecord, Wifi::kConnectAuth, nAuth);
  if (nAuth <= 1) {
    if (m_stView.nEncryption == 0) {
      Set32(vecRecord, Wifi::kConnectEncryption, 0);
    } else {
      const std::size_t length = strPassword.size();
      if (length != 5 && length != 10 && length != 13 && length != 26) return fail("IDS_WIFI_PASSWORD_WEP_ERROR");
      // The index passed in counts from 0, the record from 1: index 2 is stored as key 3, and 7 is
      // clamped to 3 and stored as key 4.
      const int32_t nKey = std::clamp(nKeyIndex, 0, 3) + 1;
      Set32(vecRecord, Wifi::kConnectEncryption, 1);
      Set32(vecRecord, Wifi::kKeyValid, 1);
      Set32(vecRecord, Wifi::kDefaultKey, nKey);
      const std::size_t key = Wifi::kKeys + Wifi::kKeySize * (nKey - 1);
      Set32(vecRecord, key, 1);
      SetText(vecRecord, key + 4, Wifi::kKeyBytes, strPassword);
    }
  } else {
    if (strPassword.size() < 8 || strPassword.size() > 63) return fail("IDS_WIFI_PASSWORD_WPA_ERROR");
    // Items 0 and 1 are stored as 2 and 3, matching the test for 3 in OnAuthChanged.
    Set32(vecRecord, Wifi::kConnectEncryption, m_stView.nEncryption + 2);
    // Clears the WEP choice, so that the constructor finds no key number from 1 to 4 and shows the
    // passphrase when this record is opened again.
    Set32(vecRecord, Wifi::kDefaultKey, 0);
    for (std::size_t k = 0; k < 4; ++k) Set32(vecRecord, Wifi::kKeys + Wifi::kKeySize * k, 0);
    Set32(vecRecord, Wifi::kKeyValid, 1);
    Set32(vecRecord, Wifi::kPassphrase, 1);
    SetText(vecRecord, Wifi::kPassphrase + 4, Wifi::kKeyBytes, strPassword);
  }
  const tagBlockInfo stPart{eBlock::eNetwork, 101, 0x10000, false, Wifi::kConnectSize, "WIFIConnect"};
  const int32_t nResult = SendBlock(m_tabs.Link(), m_tabs.Device().hUser, stPart, vecRecord);
  if (nResult != 0) {
    m_tabs.View().ShowMessage(nResult == 16010 ? "IDS_WIFI_MODE_UNSUPPORT" : "IDS_WIFI_CONNECT_ERR", "IDS_ERROR",
                              eIcon::eWarning);
    return nResult;
  }
  m_vecRecord = std::move(vecRecord);
  m_bConnected = true;
  return 0;
}

// ----- Page ------------------------------------------------------------------------------------

void CWifiPageModel::LoadPage() {
  const auto& vecNet = Net();
  // Loading shows the stored choices and writes nothing: the DHCP choice is read before the
  // switch decides the controls, so no default of the view reaches the working copy.
  m_stView.bDhcp = Get32(vecNet, Wifi::kDhcp) == 1 && Get32(vecNet, Wifi::kDhcpEnable) == 1;
  ShowEnable(Get32(vecNet, Wifi::kStatus) == 1 && Get32(vecNet, Wifi::kStatusEnable) == 1);
  m_stView.strAddress = GetText(vecNet, Wifi::kAddress, 16);
  m_stView.strMask = GetText(vecNet, Wifi::kMask, 16);
  m_stView.strGateway = GetText(vecNet, Wifi::kGateway, 16);
  m_stView.strMac = GetText(vecNet, Wifi::kMac, Wifi::kMacBytes);
  m_stView.strPrimaryDns = GetText(vecNet, Wifi::kPrimaryDns, 16);
  m_stView.strSecondaryDns = GetText(vecNet, Wifi::kSecondaryDns, 16);
  // A connect flag alone is not enough: with Wi-Fi switched off, no network is shown as in use.
  const bool bConnected = Get32(vecNet, Wifi::kStatusEnable) == 1 && Get32(vecNet, Wifi::kConnect + Wifi::kConnectFlag) == 1;
  m_stView.strInUse = bConnected ? GetText(vecNet, Wifi::kConnect + Wifi::kConnectSsid, Wifi::kSsidBytes) : std::string();
  m_stView.bDisconnectEnabled = bConnected;
  if (Get32(vecNet, Wifi::kAccessPoints) == 1) FillHotspotList();
}

// Changes only the view, so LoadPage can call it without writing to the working bytes. bDhcp must
// already be current, because it is read here.
void CWifiPageModel::ShowEnable(bool bOn) {
  m_stView.bEnabled = bOn;
  m_stView.bDhcpChoiceEnabled = m_stView.bAddressesEnabled = m_stView.bDnsEnabled = bOn;
  // The DHCP choice decides the address controls last.
  m_stView.bAddressesEnabled = !m_stView.bDhcp;
}

void CWifiPageModel::OnEnableChanged(bool bOn) {
  ShowEnable(bOn);
  Set32(Net(), Wifi::kDhcpEnable, m_stView.bDhcp ? 1 : 0);
  Set32(Net(), Wifi::kStatusEnable, bOn ? 1 : 0);
}

void CWifiPageModel::OnDhcpChanged(bool bDhcp) {
  m_stView.bDhcp = bDhcp;
  m_stView.bAddressesEnabled = !bDhcp;
  Set32(Net(), Wifi::kDhcpEnable, bDhcp ? 1 : 0);
}

// Each row carries its entry number, because skipped entries shift the positions: with only
// entries 0 and 2 valid, the second row holds 2. That number, not the row position, is what
// RecordForHotspot indexes with.
void CWifiPageModel::FillHotspotList() {
  const auto& vecNet = Net();
  m_stView.vecRows.clear();
  for (int32_t k = 0; k < Wifi::kEntries; ++k) {
    const std::size_t entry = Wifi::kAccessPoints + 4 + Wifi::kEntrySize * k;
    if (Get32(vecNet, entry) != 1) continue;
    tagHotspotRow stRow{k, GetText(vecNet, entry + Wifi::kEntrySsid, Wifi::kSsidBytes), nullptr, {}, nullptr,
                        GetText(vecNet, entry + Wifi::kEntryMac, 18)};
    // The match is by name alone, so access points sharing the name all show the state.
    if (SameText(vecNet, entry + Wifi::kEntrySsid, vecNet, Wifi::kConnect + Wifi::kConnectSsid, Wifi::kSsidBytes))
      stRow.pszState = Get32(vecNet, Wifi::kConnect + Wifi::kConnectFlag) == 1 ? "IDS_WIFI_CONNECTED" : "IDS_WIFI_CONNECTING";
    stRow.strSignal = std::to_string(Get32(vecNet, entry + Wifi::kEntrySignal)) + "%";
    stRow.pszEncryption = Get32(vecNet, entry + Wifi::kEntryEncryption) != 0 ? "IDS_WIFI_ENCRPY" : "IDS_WIFI_UNENCRPY";
    m_stView.vecRows.push_back(std::move(stRow));
  }
}

// Stops at the first part that cannot be read, though parts read before it stay in the working
// bytes. The rows are rebuilt only after both the list and the connection record have arrived,
// since a row's state depends on both.
bool CWifiPageModel::Refresh(bool bReport) {
  const int32_t hUser = m_tabs.Device().hUser;
  const auto read = [&](uint32_t dwAssist, std::size_t offset, uint32_t dwSize) {
    std::vector<uint8_t> vecPart;
    if (ReadBlock(m_tabs.Link(), hUser, WifiPart(dwAssist, dwSize), vecPart) != 0) return false;
    std::copy(vecPart.begin(), vecPart.end(), Net().begin() + offset);
    return true;
  };
  bool bGood = read(0x8000, Wifi::kAccessPoints, Wifi::kAccessPointsSize) &&
               read(0x10000, Wifi::kConnect, Wifi::kConnectSize);
  if (bGood) FillHotspotList();
  if (bGood && Get32(Net(), Wifi::kDhcp) == 1 && Get32(Net(), Wifi::kDhcpEnable) == 1) {
    bGood = read(0x800, Wifi::kNetEth, Wifi::kNetEthSize);
    if (bGood) {
      m_stView.strAddress = GetText(Net(), Wifi::kAddress, 16);
      m_stView.strMask = GetText(Net(), Wifi::kMask, 16);
      m_stView.strGateway = GetText(Net(), Wifi::kGateway, 16);
    }
  }
  if (!bGood && bReport) m_tabs.View().ShowMessage("IDS_WIFI_REFRESH_ACCESS_POINT_ERR", "IDS_ERROR", eIcon::eWarning);
  return bGood;
}

void CWifiPageModel::OnTimer() {
  // Polling ends by itself: Refresh overwrites the connect flag, and once that reads 1 the timer
  // does nothing until the flag is cleared, as Disconnect does.
  if (!m_bBusy && Get32(Net(), Wifi::kConnect + Wifi::kConnectFlag) != 1) Refresh(false);
}

// For the network in use, returns the stored record with its keys, so the dialog can show the
// password. Another entry gets a fresh record without a valid key, and a number out of range gives
// all zeros.
std::vector<uint8_t> CWifiPageModel::RecordForHotspot(int32_t nEntry) const {
  std::vector<uint8_t> vecRecord(Wifi::kConnectSize, 0);
  if (nEntry < 0 || nEntry >= Wifi::kEntries) return vecRecord;
  const auto& vecNet = Net();
  const std::size_t entry = Wifi::kAccessPoints + 4 + Wifi::kEntrySize * nEntry;
  if (Get32(vecNet, Wifi::kConnect + Wifi::kConnectFlag) == 1 &&
      SameText(vecNet, entry + Wifi::kEntrySsid, vecNet, Wifi::kConnect + Wifi::kConnectSsid, Wifi::kSsidBytes))
    return std::vector<uint8_t>(vecNet.begin() + Wifi::kConnect, vecNet.begin() + Wifi::kConnect + Wifi::kConnectSize);
  SetText(vecRecord, Wifi::kConnectSsid, Wifi::kSsidBytes, GetText(vecNet, entry + Wifi::kEntrySsid, Wifi::kSsidBytes - 1));
  std::copy_n(vecNet.begin() + entry + Wifi::kEntryMac, 18, vecRecord.begin() + Wifi::kConnectMac);
  Set32(vecRecord, Wifi::kConnectAuth, Get32(vecNet, entry + Wifi::kEntryAuth));
  Set32(vecRecord, Wifi::kConnectEncryption, Get32(vecNet, entry + Wifi::kEntryEncryption));
  return vecRecord;
}

// The record is stored first, so that the page can still show the new connection if the refresh
// fails before reading that part. A record of the wrong size is skipped.
void CWifiPageModel::OnConnected(const std::vector<uint8_t>& vecRecord) {
  if (vecRecord.size() == Wifi::kConnectSize) std::copy(vecRecord.begin(), vecRecord.end(), Net().begin() + Wifi::kConnect);
  Refresh(true);
  LoadPage();
}

// Sends a copy with the connect flag cleared and changes the working bytes only after success, so
// a failure leaves the page showing the connection.
int32_t CWifiPageModel::Disconnect() {
  std::vector<uint8_t> vecRecord(Net().begin() + Wifi::kConnect, Net().begin() + Wifi::kConnect + Wifi::kConnectSize);
  Set32(vecRecord, 0, 1);
  Set32(vecRecord, Wifi::kConnectFlag, 0);
  const int32_t nResult = SendBlock(m_tabs.Link(), m_tabs.Device().hUser, WifiPart(0x10000, Wifi::kConnectSize), vecRecord);
  if (nResult != 0) {
    m_tabs.View().ShowMessage("IDS_WIFI_DISCONNECT_ERR", "IDS_ERROR", eIcon::eWarning);
    return nResult;
  }
  Set32(Net(), Wifi::kConnect + Wifi::kConnectFlag, 0);
  LoadPage();
  return 0;
}

}  // namespace CameraConfig
