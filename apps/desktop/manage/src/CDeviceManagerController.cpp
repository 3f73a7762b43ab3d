/*
 * Runs the device manager dialog: it lists discovered devices, binds them to window slots, removes
 * them and changes their settings. The detected rows belong to this controller and are rebuilt
 * from the discovery service, while bound devices live in the slot table shared with other
 * services. A binding is written to its slot first, then the view and the shell are told, and the
 * handler saves the device list at the end. The selection is kept by row serial, because sorting
 * and removal move the rows. Handlers copy a row before they open a dialog or remove rows, since
 * pointers into the row list do not survive a change to it.
 */
#include "CDeviceManagerController.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CChannelEngine.h"
#include "MediaStreamFormat.h"
#include "CSettingsFile.h"
#include "OnvifDeviceCheck.h"
#include "ProbeRecord.h"

namespace Orvane {

namespace {

// Which way the next click on a column sorts, for the program's whole run (false at start: the
// first click sorts ascending).
std::atomic<bool> g_bSortAscending{false};

bool EqualNoCase(const std::string& strA, const std::string& strB) {
  return strcasecmp(strA.c_str(), strB.c_str()) == 0;
}

int32_t Number(const std::string& strText) { return CSettingsFile::AtoiText(strText.c_str()); }

}  // namespace

// The account starts as "admin" with the default device password from the settings and holds until
// SetAccount replaces it. Discovery, login checks and default bindings all use it.
CDeviceManagerController::CDeviceManagerController(ManageServices& services,
                                                   IDeviceManagerView& view)
    : CDiscoveryDialog(services, view, CDiscoveryHub::eRole::eDeviceManager),
      m_view(view),
      m_strUser("admin"),
      m_strPassword(services.settings.DefaultDevicePassword()) {}

void CDeviceManagerController::SetAccount(const std::string& strUser,
                                          const std::string& strPassword) {
  m_strUser = strUser;
  m_strPassword = strPassword;
}

void CDeviceManagerController::SetDiscoveryKinds(bool bOnvif, bool bPrivate, bool bP2P) {
  m_bOnvif = bOnvif;
  m_bPrivate = bPrivate;
  m_bP2P = bP2P;
}

// Turns the view's row positions into serials at once, so the selection still names the same
// devices after a sort. Positions past the end of the list are ignored.
void CDeviceManagerController::SetSelectedDetected(const std::vector<std::size_t>& vecRows) {
  m_setSelected.clear();
  for (std::size_t nRow : vecRows) {
    if (nRow < m_vecRows.size()) m_setSelected.insert(m_vecRows[nRow].qwSerial);
  }
}

void CDeviceManagerController::SetSlotChecked(int32_t nWindow, bool bChecked) {
  // The window test guards the array index; a number outside the window range changes nothing.
  if (CWindowSlotTable::IsWindow(nWindow)) m_abChecked[static_cast<std::size_t>(nWindow)] = bChecked;
}

bool CDeviceManagerController::IsSlotChecked(int32_t nWindow) const {
  return CWindowSlotTable::IsWindow(nWindow) && m_abChecked[static_cast<std::size_t>(nWindow)];
}

// Reads the computer's networks anew each time the dialog is shown. IsLocal and OnDeviceUpdate
// judge addresses by this list, so it has to be set before they run. Without a supplier function
// the list is empty.
void CDeviceManagerController::OnShow() {
  m_localNetworks.Set(m_services.fnLocalNetworks ? m_services.fnLocalNetworks()
                                                 : std::vector<LocalNetwork>());
}

std::string CDeviceManagerController::SlotTypeText(const ChannelRecord& stSlot) const {
  // The protocol the program logs in with, in the language's words: a P2P device by its port (its
  // entry may carry no type text), ONVIF by the type text in any case, and a private-protocol
  // device by the type its discovery reply gave, or the protocol's name when it was added by hand.
  if (stSlot.IsP2P() || EqualNoCase(stSlot.m_strType, "Vexonet")) return m_services.TextOf("IDS_PROTOCOL_VEXONET");
  if (EqualNoCase(stSlot.m_strType, "Onvif")) return m_services.TextOf("IDS_PROTOCOL_ONVIF");
  if (stSlot.m_strType.empty()) return m_services.TextOf("IDS_PROTOCOL_PRIVATE");
  return stSlot.m_strType;
}

// Fills one row of the slot list. A free slot shows nothing but its number, counted from 1, so
// window 0 reads "1".
std::array<std::string, 12> CDeviceManagerController::SlotColumns(int32_t nWindow) const {
  std::array<std::string, 12> astrColumns;
  astrColumns[0] = std::to_string(nWindow + 1);
  // One copy serves all columns, so they describe the slot at a single moment even if its state
  // changes meanwhile.
  const ChannelRecord stSlot = m_services.slots.Get(nWindow);
  if (!stSlot.HasDevice()) return astrColumns;
  astrColumns[1] = SlotTypeText(stSlot);
  astrColumns[2] = stSlot.m_strIp;
  astrColumns[3] = stSlot.m_strCloudId;
  // A refused login says why the device is offline.
  astrColumns[4] = m_services.TextOf(stSlot.m_nLinkStatus == eLinkStreaming      ? "IDS_DEVICE_ONLINE"
                                     : stSlot.m_nLinkStatus == eLinkLoginRefused ? "IDS_LOGIN_REFUSED"
                                                                                 : "IDS_DEVICE_OFFLINE");
  astrColumns[5] = stSlot.m_strMAC;
  astrColumns[6] = stSlot.m_strSoftVersion;
  astrColumns[7] = stSlot.m_strName;
  // A record state that is neither on nor off leaves the column empty.
  if (stSlot.m_strRecordState == kRecordOn) astrColumns[8] = m_services.TextOf("IDS_RECORD_ON");
  if (stSlot.m_strRecordState == kRecordOff) astrColumns[8] = m_services.TextOf("IDS_RECORD_OFF");
  astrColumns[9] = std::to_string(stSlot.m_nPort);
  astrColumns[10] = std::to_string(stSlot.m_nDevChannel);
  astrColumns[11] = std::to_string(stSlot.m_nDevChannelNum);
  return astrColumns;
}

// ---- Discovery ----------------------------------------------------------------------------

void CDeviceManagerController::OnDetectDevice() {
  // The old rows go, and the view is told, before the round starts, so that earlier results are
  // not taken for new ones. Rebuild fills the list again.
  m_vecRows.clear();
  m_setSelected.clear();
  m_view.DetectedListChanged();
  CDiscoveryRound::Options stOptions;
  stOptions.bOnvif = m_bOnvif;
  stOptions.bPrivate = m_bPrivate;
  stOptions.bP2P = m_bP2P;
  // The round's checks use the account as it is now; they never read the dialog again.
  stOptions.strUser = m_strUser;
  stOptions.strPassword = m_strPassword;
  m_round.Start(stOptions);
}

// Builds the rows from the whole discovery list instead of adding to the old ones. Devices that a
// slot already holds and repeated replies are left out, and the selection is dropped together with
// the old rows.
void CDeviceManagerController::Rebuild() {
  m_vecRows.clear();
  m_setSelected.clear();
  bool bVersionChanged = false;
  for (const CDiscoveryCollector::Record& stRecord : m_services.discovery.List()) {
    const std::string strMac = ProbeRecord::MacText(stRecord);
    const std::string strAddress = ProbeRecord::Text(stRecord, ProbeRecord::kAddress);
    const std::string strVersion = ProbeRecord::Text(stRecord, ProbeRecord::kVersion);
    bool bKnown = false;
    // The search ends at the first slot that knows the device.
    for (int32_t i = 0; i < kWindowCount && !bKnown; ++i) {
      const ChannelRecord stSlot = m_services.slots.Get(i);
      if (!stSlot.HasDevice()) continue;
      // An ONVIF slot is recognised by its address alone, without comparing versions. Everything
      // else, including an ONVIF slot with a different address, is compared by MAC.
      if (stSlot.m_strType == "Onvif" && EqualNoCase(stSlot.m_strIp, strAddress)) {
        bKnown = true;
      } else if (EqualNoCase(stSlot.m_strMAC, strMac)) {
        bKnown = true;
        // The device reports another firmware: the binding follows it. A reply without a version
        // (the SDK's private replies carry none) reports nothing.
        if (!strVersion.empty() && strVersion != stSlot.m_strSoftVersion) {
          // Changes just the version inside the slot's current record. Writing back the copy taken
          // above could undo a change made to the slot since then.
          m_services.slots.Update(i, [&strVersion](ChannelRecord& stRecordOfSlot) {
            stRecordOfSlot.m_strSoftVersion = strVersion;
          });
          bVersionChanged = true;
        }
      }
    }
    if (bKnown) continue;
    // The rule used for slots also applies among the rows: the first reply of a device is listed
    // and later ones with the same ONVIF address or the same MAC are skipped.
    const bool bDuplicate = std::any_of(m_vecRows.begin(), m_vecRows.end(), [&](const DetectedRow& stRow) {
      return (stRow.Column(DetectedRow::eType) == "Onvif" &&
              EqualNoCase(stRow.Column(DetectedRow::eAddress), strAddress)) ||
             EqualNoCase(stRow.Column(DetectedRow::eMac), strMac);
    });
    if (bDuplicate) continue;
    m_vecRows.push_back(RowOf(stRecord));
  }
  for (const CDiscoveryCollector::P2PDevice& stDevice : m_services.discovery.P2PList()) {
    bool bBound = false;
    for (int32_t i = 0; i < kWindowCount && !bBound; ++i) {
      // A bound P2P device has its cloud id in the address field, so that field is compared here.
      bBound = m_services.slots.Get(i).m_strIp == stDevice.strCloudId;
    }
    if (bBound) continue;
    DetectedRow stRow = NewRow();
    // The columns are type, address, MAC, device id, version, port and channel count. The cloud id
    // stands in for address, MAC and device id. The channel count "1" sends the row down the
    // single-channel branch of OnAddOne and OnAddSelected.
    stRow.astrColumns = {"Vexonet",           stDevice.strCloudId, stDevice.strCloudId,
                         stDevice.strCloudId, stDevice.strVersion, "0", "1"};
    m_vecRows.push_back(std::move(stRow));
  }
  // Saved once after all replies are handled, not once per changed slot, and not at all when no
  // version changed.
  if (bVersionChanged) {
    m_view.SlotListChanged();
    Save();
  }
  m_view.DetectedListChanged();
}

void CDeviceManagerController::OnColumnClick(int nColumn) {
  // The selection needs no adjustment after the sort because it holds serials, not positions.
  SortOnClick(m_vecRows, nColumn, g_bSortAscending);
  m_view.DetectedListChanged();
}

// ---- Binding -------------------------------------------------------------------------------

const DetectedRow* CDeviceManagerController::FirstSelected() const {
  // Walks the rows in their shown order, so the topmost selected row wins, whichever was selected
  // first. The pointer leads into the row list and is valid only until that list changes.
  for (const DetectedRow& stRow : m_vecRows) {
    if (m_setSelected.count(stRow.qwSerial) != 0) return &stRow;
  }
  return nullptr;
}

// Returns copies in the shown order, so a caller can go on working through them while dialogs and
// bindings change the row list.
std::vector<DetectedRow> CDeviceManagerController::Selected() const {
  std::vector<DetectedRow> vecSelected;
  for (const DetectedRow& stRow : m_vecRows) {
    if (m_setSelected.count(stRow.qwSerial) != 0) vecSelected.push_back(stRow);
  }
  return vecSelected;
}

// A P2P device is reached by its cloud id, so the computer's networks do not matter for it.
bool CDeviceManagerController::IsLocal(const DetectedRow& stRow) const {
  return stRow.IsP2P() || m_localNetworks.Contains(stRow.Column(DetectedRow::eAddress));
}

// Searches from the given window to the last one and does not wrap round: starting at 5, a free
// window 2 is not found. A negative start counts as 0, and -1 means no free window.
int32_t CDeviceManagerController::FirstFreeSlot(int32_t nFrom) const {
  for (int32_t i = std::max(nFrom, 0); i < kWindowCount; ++i) {
    if (!m_services.slots.Get(i).HasDevice()) return i;
  }
  return -1;
}

// Gives the first row with exactly this address, or null. As with FirstSelected, the pointer ends
// with the next change to the rows.
const DetectedRow* CDeviceManagerController::RowByAddress(const std::string& strAddress) const {
  for (const DetectedRow& stRow : m_vecRows) {
    if (stRow.Column(DetectedRow::eAddress) == strAddress) return &stRow;
  }
  return nullptr;
}

// Takes the serial by value, so it stays usable while the row that held it is erased. It also
// leaves the selection, which would otherwise name a row that is gone.
void CDeviceManagerController::RemoveRow(uint64_t qwSerial) {
  m_vecRows.erase(std::remove_if(m_vecRows.begin(), m_vecRows.end(),
                                 [qwSerial](const DetectedRow& stRow) { return stRow.qwSerial == qwSerial; }),
                  m_vecRows.end());
  m_setSelected.erase(qwSerial);
  m_view.DetectedListChanged();
}

// Gives the binding used when the user enters nothing further: the device is named after its
// address and gets the row's channel count. Callers overwrite single fields for recorders, ONVIF
// devices and changed addresses.
CDeviceManagerController::tagBinding CDeviceManagerController::DefaultBinding(
    const DetectedRow& stRow) const {
  tagBinding stBinding;
  stBinding.strIp = stRow.Column(DetectedRow::eAddress);
  stBinding.strName = stBinding.strIp;
  // The account typed into the dialog: the one a login check of this dialog used.
  stBinding.strUser = m_strUser;
  stBinding.strPassword = m_strPassword;
  stBinding.nChannels = Number(stRow.Column(DetectedRow::eChannels));
  return stBinding;
}

// Replaces the whole record of the window, so callers pick a free one first. Saving the list and
// removing the detected row are left to them, which lets OnAddSelected bind several devices and
// save at the end.
void CDeviceManagerController::Bind(int32_t nWindow, const DetectedRow& stRow,
                                    const tagBinding& stBinding, const std::string& strLogInfo,
                                    bool bSetTip) {
  // A free slot gets a record of its own: nothing of an earlier binding stays with the device.
  ChannelRecord stSlot;
  // The channel text counts from 1, the window number from 0.
  stSlot.m_strChannel = std::to_string(nWindow + 1);
  stSlot.m_strType = stRow.Column(DetectedRow::eType);
  stSlot.m_strIp = stBinding.strIp;
  stSlot.m_strName = stBinding.strName;
  stSlot.m_strCloudId = stRow.Column(DetectedRow::eDeviceId);
  stSlot.m_strMAC = stRow.Column(DetectedRow::eMac);
  stSlot.m_strSoftVersion = stRow.Column(DetectedRow::eVersion);
  stSlot.m_strUserName = stBinding.strUser;
  stSlot.m_strPassword = stBinding.strPassword;
  stSlot.m_strRecordState = kRecordOff;
  stSlot.m_nPort = Number(stRow.Column(DetectedRow::ePort));
  stSlot.m_nLinkStatus = eLinkNotConnected;
  stSlot.m_nRestartFile = 0;
  stSlot.m_nDevChannel = stBinding.nDevChannel;
  stSlot.m_nDevChannelNum = stBinding.nChannels;
  stSlot.m_nDevType = stBinding.nDevType;
  stSlot.m_strLinkText = "off";
  // The slot is written before the reconnect is requested: StartReconnect receives only the window
  // number, so the address and account have to be in place by then.
  m_services.slots.Set(nWindow, stSlot);
  m_view.SlotListChanged();
  m_services.shell.StartReconnect(nWindow);
  // An empty log text stands for the device's name; address changes and manual entries pass their
  // own.
  m_services.Log(eLogDeviceAdded, strLogInfo.empty() ? stSlot.m_strName : strLogInfo);
  if (bSetTip) m_services.shell.SetItemTipText(nWindow, stSlot.m_strName);
}

// Binds the topmost selected row by its kind. A device outside the local networks is offered a new
// address, a single-channel device goes into the selected window, an ONVIF device takes one
// window, and a private-protocol recorder is checked and then asked for its channels.
void CDeviceManagerController::OnAddOne() {
  const DetectedRow* pSelected = FirstSelected();
  if (pSelected == nullptr) {
    Tip("IDS_TIP_DEVICE_NOT_SELECT");
    return;
  }
  if (m_nSelectedSlot < 0) {
    Tip("IDS_TIP_CHANNEL_NOT_SELECT");
    return;
  }
  // A copy is needed because RemoveRow and ChangeAddress alter the list that the pointer leads
  // into.
  const DetectedRow stRow = *pSelected;
  if (!IsLocal(stRow)) {
    ChangeAddress(stRow);
    return;
  }
  if (stRow.Column(DetectedRow::eChannels) == "1") {
    // A single-channel device goes into the selected window or nowhere: if that window is taken,
    // no other is searched and the row stays listed.
    if (!m_services.slots.Get(m_nSelectedSlot).HasDevice()) {
      Bind(m_nSelectedSlot, stRow, DefaultBinding(stRow), "", true);
      RemoveRow(stRow.qwSerial);
    }
    Save();
    return;
  }
  if (stRow.IsOnvif()) {
    const int32_t nSlot = FirstFreeSlot(m_nSelectedSlot);
    if (nSlot < 0) return;
    tagBinding stBinding = DefaultBinding(stRow);
    // However many channels the row reports, an ONVIF device is bound to one window as one
    // channel.
    stBinding.nChannels = 1;
    Bind(nSlot, stRow, stBinding, "", true);
    RemoveRow(stRow.qwSerial);
    Save();
    return;
  }
  // A private-protocol recorder: its account is checked by a login first, unless a window holds
  // one of its logins already.
  if (m_services.slots.SharedLogins().SharedHandle(stRow.Column(DetectedRow::eMac)) < 0) {
    const int32_t hUser = COnvifDeviceCheck::Login(
        m_services.adapter, PROTOCOL_INDEX_PRIVATE, stRow.Column(DetectedRow::eAddress),
        static_cast<uint32_t>(Number(stRow.Column(DetectedRow::ePort))), m_strUser, m_strPassword);
    // The row stays in the list, so the user can correct the account and try again.
    if (hUser < 0) {
      m_view.MessageBox("IDS_LOGINFAIL");
      return;
    }
    // The check's login closes here: the recorder's windows log in with the same account and
    // share one login among themselves.
    m_services.adapter.UserLogout(hUser);
  }
  AddRecorder(stRow, m_nSelectedSlot);
  Save();
}

void CDeviceManagerController::AddRecorder(const DetectedRow& stRow, int32_t nSlot) {
  // The row, account and next window are noted before the dialog opens, because
  // AddDiscoveredChannel receives only a channel number and takes the rest from here.
  m_stRecorder.stRow = stRow;
  m_stRecorder.nNextSlot = nSlot;
  m_stRecorder.strUser = m_strUser;
  m_stRecorder.strPassword = m_strPassword;
  // Any result other than 1 keeps the recorder in the list of detected devices.
  if (m_view.RunAddNvrChannels("IDS_ADD_NVR_CHANNEL", Number(stRow.Column(DetectedRow::eChannels))) == 1) {
    RemoveRow(stRow.qwSerial);
  }
}

// Binds one channel of the recorder noted by AddRecorder to the next free window. Channel 3 is
// named by the recorder's address followed by "_3".
void CDeviceManagerController::AddDiscoveredChannel(int32_t nChannel) {
  const int32_t nSlot = FirstFreeSlot(m_stRecorder.nNextSlot);
  if (nSlot < 0) {
    Tip("IDS_DEVICE_COUNT_LIMIT");
    return;
  }
  const DetectedRow& stRow = m_stRecorder.stRow;
  tagBinding stBinding = DefaultBinding(stRow);
  // Uses the account noted when the recorder was chosen, which is the one its login check used,
  // even if the dialog's account has changed since.
  stBinding.strUser = m_stRecorder.strUser;
  stBinding.strPassword = m_stRecorder.strPassword;
  stBinding.strName = stRow.Column(DetectedRow::eAddress) + "_" + std::to_string(nChannel);
  stBinding.nDevChannel = nChannel;
  // The device type is not a column of the row, so it is read from the discovery record with the
  // same MAC. If none matches, the binding keeps its initial type.
  for (const CDiscoveryCollector::Record& stRecord : m_services.discovery.List()) {
    if (EqualNoCase(ProbeRecord::MacText(stRecord), stRow.Column(DetectedRow::eMac))) {
      stBinding.nDevType = stRecord[ProbeRecord::kKind];
      break;
    }
  }
  Bind(nSlot, stRow, stBinding, "", true);
  // The next channel searches onward from here: if this one took window 4 and window 5 is
  // occupied, the next goes to 6.
  m_stRecorder.nNextSlot = nSlot + 1;
}

void CDeviceManagerController::OnAddSelected() {
  if (m_nSelectedSlot < 0) {
    Tip("IDS_TIP_CHANNEL_NOT_SELECT");
    return;
  }
  // The loop works on copies because address changes and recorders can remove rows while it runs.
  const std::vector<DetectedRow> vecSelected = Selected();
  if (vecSelected.empty()) {
    Tip("IDS_TIP_DEVICE_NOT_SELECT");
    return;
  }
  int32_t nPosition = m_nSelectedSlot;
  std::vector<uint64_t> vecBound;
  for (const DetectedRow& stRow : vecSelected) {
    if (!IsLocal(stRow)) {
      ChangeAddress(stRow);
      continue;
    }
    const int32_t nSlot = FirstFreeSlot(nPosition);
    // Running out of windows ends the loop only; devices bound before that still leave the
    // detected list and are saved below.
    if (nSlot < 0) {
      Tip("IDS_DEVICE_COUNT_LIMIT");
      break;
    }
    // The position stays on the window found instead of moving past it. Once bound, the next
    // search skips it anyway, and if a recorder's dialog adds no channel, the window is still
    // there for the next device.
    nPosition = nSlot;
    if (stRow.Column(DetectedRow::eChannels) == "1") {
      Bind(nSlot, stRow, DefaultBinding(stRow), "", true);
      vecBound.push_back(stRow.qwSerial);
    } else if (stRow.IsOnvif()) {
      tagBinding stBinding = DefaultBinding(stRow);
      stBinding.nChannels = 1;
      Bind(nSlot, stRow, stBinding, "", true);
      vecBound.push_back(stRow.qwSerial);
    } else {
      AddRecorder(stRow, nSlot);
    }
  }
  // Removal goes by serial, so the positions shifting with each removal do no harm.
  for (uint64_t qwSerial : vecBound) RemoveRow(qwSerial);
  Save();
}

// Offers a new address for a device outside the local networks. The row has to be the caller's own
// copy: AddChangedAddressDevice erases the listed row before this one is used again for
// SendNewAddress. A device with more than one channel gets the new address but is not bound here.
void CDeviceManagerController::ChangeAddress(const DetectedRow& stRow) {
  std::string strNew;
  if (m_view.RunModifyAddress("IDS_MODIFY_DEVICE_IP", stRow.Column(DetectedRow::eAddress),
                              "IDS_TIP_DEVICE_IP_OTHER_NETWORK", strNew)) {
    if (stRow.Column(DetectedRow::eChannels) == "1") {
      AddChangedAddressDevice(stRow.Column(DetectedRow::eAddress), strNew, m_strUser, m_strPassword);
    }
    SendNewAddress(stRow, strNew, false);
  }
  Save();
}

void CDeviceManagerController::AddChangedAddressDevice(const std::string& strOldAddress,
                                                       const std::string& strNewAddress,
                                                       const std::string& strUser,
                                                       const std::string& strPassword) {
  // The row is still listed under the old address, so that is the one to look for; the binding
  // then gets the new one. Without such a row or a free window nothing is bound.
  const DetectedRow* pRow = RowByAddress(strOldAddress);
  const int32_t nSlot = FirstFreeSlot(m_nSelectedSlot);
  if (pRow == nullptr || nSlot < 0) return;
  const DetectedRow stRow = *pRow;
  tagBinding stBinding = DefaultBinding(stRow);
  stBinding.strIp = stBinding.strName = strNewAddress;
  stBinding.strUser = strUser;
  stBinding.strPassword = strPassword;
  Bind(nSlot, stRow, stBinding, strOldAddress + " --> " + strNewAddress, false);
  RemoveRow(stRow.qwSerial);
  Save();
}

void CDeviceManagerController::OnManualAdd() {
  if (m_nSelectedSlot < 0) {
    Tip("IDS_TIP_CHANNEL_NOT_SELECT");
    return;
  }
  m_view.RunAddDevice("IDS_ADD_DEVICE");
}

// Binds a device typed in by the user. If its address is already among the detected rows, type,
// MAC, device id, version and port come from that row and the account from the user. Otherwise a
// row is made up from the input.
void CDeviceManagerController::AddManualDevice(const std::string& strAddress,
                                               const std::string& strPort,
                                               const std::string& strUser,
                                               const std::string& strPassword, int32_t nProtocol) {
  // A P2P entry is not looked up, because a detected row would bring its own port "0" in place of
  // the number given in strPort.
  const DetectedRow* pRow = nProtocol == kProtocolP2P ? nullptr : RowByAddress(strAddress);
  const int32_t nSlot = FirstFreeSlot(m_nSelectedSlot);
  // The device is not added: the user is told why, as a recorder channel without a window is.
  if (nSlot < 0) {
    Tip("IDS_DEVICE_COUNT_LIMIT");
    return;
  }
  if (pRow != nullptr) {
    // Copied because RemoveRow erases the row that the pointer leads to.
    const DetectedRow stRow = *pRow;
    tagBinding stBinding = DefaultBinding(stRow);
    stBinding.strUser = strUser;
    stBinding.strPassword = strPassword;
    Bind(nSlot, stRow, stBinding, "", false);
    RemoveRow(stRow.qwSerial);
  } else {
    DetectedRow stGiven;
    // The private protocol leaves the type empty, which SlotTypeText shows as the protocol's name.
    stGiven.astrColumns[DetectedRow::eType] =
        nProtocol == kProtocolOnvif ? "Onvif" : nProtocol == kProtocolP2P ? "Vexonet" : "";
    stGiven.astrColumns[DetectedRow::eAddress] = strAddress;
    if (nProtocol == kProtocolP2P) {
      // Repeats the cloud id as device id and MAC, just as Rebuild does for discovered P2P
      // devices.
      stGiven.astrColumns[DetectedRow::eDeviceId] = strAddress;
      stGiven.astrColumns[DetectedRow::eMac] = strAddress;
    }
    stGiven.astrColumns[DetectedRow::ePort] = strPort;
    tagBinding stBinding;
    stBinding.strIp = stBinding.strName = strAddress;
    stBinding.strUser = strUser;
    stBinding.strPassword = strPassword;
    stBinding.nChannels = 1;
    Bind(nSlot, stGiven, stBinding, strAddress, false);
  }
  Save();
}

// ---- Removing ------------------------------------------------------------------------------

void CDeviceManagerController::RemoveSlot(int32_t nWindow) {
  // The copy keeps the device's data for the detected list and the log after the slot has been
  // emptied.
  const ChannelRecord stSlot = m_services.slots.Get(nWindow);
  // Has to come before the slot is emptied: CloseP2PWindow looks at the slot again and does
  // nothing once it no longer says P2P.
  if (stSlot.HasDevice() && stSlot.IsP2P()) m_services.shell.CloseP2PWindow(nWindow);
  m_services.shell.DeleteRecordPlan(nWindow);
  m_services.shell.StopWindowRecord(nWindow, eRecordNone);
  // A device of its own (not a recorder's channel) goes back into the list of devices found. Its
  // type is not required: the SDK's private replies carry no type text.
  if (stSlot.HasDevice() && stSlot.m_nDevChannel == 0) {
    DetectedRow stRow = NewRow();
    // Same column order as in Rebuild: type, address, MAC, device id, version, port, channel
    // count.
    stRow.astrColumns = {stSlot.m_strType,       stSlot.m_strIp,
                         stSlot.m_strMAC,        stSlot.m_strCloudId,
                         stSlot.m_strSoftVersion, std::to_string(stSlot.m_nPort),
                         std::to_string(stSlot.m_nDevChannelNum)};
    m_vecRows.push_back(std::move(stRow));
    m_view.DetectedListChanged();
    m_services.Log(eLogDeviceDeleted, stSlot.m_strName);
  }
  // Empties the slot but keeps its channel text, which belongs to the window and not to the
  // device. The record state is cleared expressly so that a free window shows neither recording on
  // nor off.
  m_services.slots.Update(nWindow, [](ChannelRecord& stRecord) {
    const std::string strChannel = stRecord.m_strChannel;
    stRecord = ChannelRecord();
    stRecord.m_strChannel = strChannel;
    stRecord.m_strRecordState.clear();
  });
  m_view.SlotListChanged();
  m_services.shell.CloseWindowStream(nWindow);
  // The value -1 marks the window as having no login, so the old handle is not used for the next
  // device bound here.
  m_services.slots.LoginHandle(nWindow).store(-1);
  m_services.shell.ResetWindowOverlays(nWindow);
}

void CDeviceManagerController::OnRemoveOne() {
  if (m_nSelectedSlot < 0 || m_nSelectedSlot >= kWindowCount) return;
  RemoveSlot(m_nSelectedSlot);
  Save();
}

void CDeviceManagerController::OnRemoveAll() {
  if (m_view.Prompt("IDS_PROMPT_DELETE_ALL_ASK", "IDS_DEVICE_MANAGE")) {
    // Free windows go through the same steps, so plans, streams and overlays are reset for every
    // window.
    for (int32_t i = 0; i < kWindowCount; ++i) RemoveSlot(i);
  }
  // Saved also when declined (the file is written unchanged).
  Save();
}

// ---- Device settings -----------------------------------------------------------------------

void CDeviceManagerController::OnCheckTime() {
  // 512 KiB: from the heap.
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  for (int32_t i = 0; i < kWindowCount; ++i) {
    if (!IsSlotChecked(i)) continue;
    const ChannelRecord stSlot = m_services.slots.Get(i);
    // A device added by hand under an IP address has no MAC unless a detected row supplied one,
    // and is passed over here.
    if (stSlot.m_strMAC.empty()) continue;
    // Each device gets its own reading of the clock; a window without a login gets a call that
    // the adapter refuses, and the row is written all the same.
    CChannelEngine::BuildClockRecord(m_services.clock.Now(), *pBuffer);
    m_services.adapter.SetConfig(m_services.slots.LoginHandle(i).load(), pBuffer.get());
    m_services.Log(eLogDeviceClockSet, stSlot.m_strName);
  }
}

// Lets the user edit the selected device's network settings and sends them back. An ONVIF device
// is read and written through a login session, other devices by a probe message addressed to their
// MAC. From the login on, a session handle of 0 or more tells the two ways apart.
void CDeviceManagerController::OnConfigDevice() {
  const DetectedRow* pSelected = FirstSelected();
  if (pSelected == nullptr) return;
  const DetectedRow stRow = *pSelected;
  const bool bOnvif = stRow.IsOnvif();
  CNetworkSettingsController settings(m_services);
  bool bMatched = false;
  for (const CDiscoveryCollector::Record& stRecord : m_services.discovery.List()) {
    // An ONVIF row needs an ONVIF reply with the same address; other rows are matched by MAC,
    // which still holds when the address is wrong for this network.
    const bool bSame =
        bOnvif ? CDiscoveryCollector::IsOnvifReply(stRecord) &&
                     EqualNoCase(ProbeRecord::Text(stRecord, ProbeRecord::kAddress),
                                 stRow.Column(DetectedRow::eAddress))
               : EqualNoCase(ProbeRecord::MacText(stRecord), stRow.Column(DetectedRow::eMac));
    if (bSame) {
      settings.DeviceRecord() = stRecord;
      bMatched = true;
      break;
    }
  }
  int32_t hSession = -1;
  if (bOnvif && bMatched) {
    CDiscoveryCollector::Record& stRecord = settings.DeviceRecord();
    hSession = COnvifDeviceCheck::Login(m_services.adapter, PROTOCOL_INDEX_ONVIF,
                                        stRow.Column(DetectedRow::eAddress),
                                        ProbeRecord::U16(stRecord, ProbeRecord::kCommandPort),
                                        m_strUser, m_strPassword);
    // Without a session the settings can be neither read nor written, so the dialog does not open.
    if (hSession < 0) return;
    std::vector<uint8_t> vecNetwork;
    if (COnvifDeviceCheck::ReadBlock(m_services.adapter, hSession, COnvifDeviceCheck::kNetworkBlock,
                                     COnvifDeviceCheck::kNetworkBlockBytes, vecNetwork) != 0) {
      // A failed read leaves the block empty: mask and gateway show empty.
      vecNetwork.assign(COnvifDeviceCheck::kNetworkBlockBytes, 0);
    }
    COnvifDeviceCheck::ApplyNetworkAddresses(stRecord, vecNetwork);
    ProbeRecord::SetText(stRecord, ProbeRecord::kProtocolText, "Onvif");
  }
  // The device's address and command port before the dialog: windows bound to it by hand
  // (by address and port) follow it to its new ones.
  const std::string strOldAddress = ProbeRecord::Text(settings.DeviceRecord(), ProbeRecord::kAddress);
  const uint16_t wOldPort = ProbeRecord::U16(settings.DeviceRecord(), ProbeRecord::kCommandPort);
  // Nothing is sent unless the dialog returns 1 and the settings were really changed.
  if (m_view.RunNetworkSettings(settings) == 1 && settings.IsChanged()) {
    const CDiscoveryCollector::Record& stRecord = settings.DeviceRecord();
    bool bSent = false;
    uint8_t abyMac[6];
    ProbeRecord::ParseMac(stRow.Column(DetectedRow::eMac), '-', abyMac);
    if (hSession >= 0) {
      // The 72 data bytes are a 4-byte number, three 16-byte texts for address, mask and gateway
      // at 4, 20 and 36, and 20 bytes for the MAC text at 52: 4 + 48 + 20 = 72. The buffer starts
      // as zeros, so unused bytes stay zero.
      std::vector<uint8_t> vecBlock(sizeof(CfgInfoBufferV2) + 72, 0);
      auto* pHead = reinterpret_cast<CfgInfoBufferV2*>(vecBlock.data());
      pHead->m_dwMainCommand = COnvifDeviceCheck::kNetworkBlockSet;
      pHead->m_dwAssistCommand = 4;
      pHead->m_dwConfigLen = 72;
      uint8_t* pbyData = CfgInfoBufferV2Data(pHead);
      MediaStreamFormat::PutLE32(pbyData, 1);
      std::memcpy(pbyData + 4, stRecord.data() + ProbeRecord::kAddress, 16);
      std::memcpy(pbyData + 20, stRecord.data() + ProbeRecord::kMask, 16);
      std::memcpy(pbyData + 36, stRecord.data() + ProbeRecord::kGateway, 16);
      const uint8_t* pbyMac = stRecord.data() + ProbeRecord::kMac;
      // Six pairs of digits and five colons make 17 characters, 18 with the closing zero, which
      // fits the 20 bytes.
      std::snprintf(reinterpret_cast<char*>(pbyData + 52), 20, "%02X:%02X:%02X:%02X:%02X:%02X",
                    pbyMac[0], pbyMac[1], pbyMac[2], pbyMac[3], pbyMac[4], pbyMac[5]);
      // This result alone decides whether the windows follow the device; that of the second block
      // is not looked at.
      bSent = m_services.adapter.SetConfigV2(hSession, pHead) == 0;
      std::vector<uint8_t> vecSecond(sizeof(CfgInfoBufferV2) + 8, 0);
      auto* pSecond = reinterpret_cast<CfgInfoBufferV2*>(vecSecond.data());
      pSecond->m_dwMainCommand = COnvifDeviceCheck::kNetworkBlockSet;
      pSecond->m_dwAssistCommand = 1;
      pSecond->m_dwConfigLen = 8;
      // The data is the number 1 in the first four bytes, with the other four left zero.
      MediaStreamFormat::PutLE32(CfgInfoBufferV2Data(pSecond), 1);
      m_services.adapter.SetConfigV2(hSession, pSecond);
    } else {
      // The probe port is the record's 16-bit port (8060 when the device gave none), not the
      // 32 bits at that place, which take in the next port as well.
      const uint16_t wPort = ProbeRecord::U16(stRecord, ProbeRecord::kProbePort);
      DeviceProbeInfo stInfo{};
      // Copied byte by byte into a structure of its own, so the record's bytes need not be aligned
      // for that type.
      std::memcpy(&stInfo, stRecord.data(), sizeof stInfo);
      bSent = m_services.adapter.DeviceProbeSetDeviceConfig(
                  abyMac, wPort != 0 ? wPort : CDiscoveryRound::kProbePort, &stInfo) == 0;
      if (!bSent) m_view.MessageBox("IDS_MSGCFGFAIL");
    }
    // The ONVIF address block carries no port: the port stays where it was there.
    if (bSent) {
      FollowReaddressedDevice(strOldAddress, wOldPort, ProbeRecord::Text(stRecord, ProbeRecord::kAddress),
                              hSession >= 0 ? wOldPort : ProbeRecord::U16(stRecord, ProbeRecord::kCommandPort));
    }
  }
  // Reached with or without changes, so the session opened above does not stay open on the device.
  if (hSession >= 0) m_services.adapter.UserLogout(hSession);
}

// Moves windows bound by hand to the device's new address and port, in this order: slots, then
// plans and linkages, then connections. Without an old address or a real change it does nothing.
void CDeviceManagerController::FollowReaddressedDevice(const std::string& strOldAddress, uint16_t wOldPort,
                                                       const std::string& strNewAddress, uint16_t wNewPort) {
  if (strOldAddress.empty() || (strOldAddress == strNewAddress && wOldPort == wNewPort)) return;
  std::string strOldKey;
  std::string strNewKey;
  std::vector<int32_t> vecWindows;
  for (int32_t i = 0; i < kWindowCount; ++i) {
    const ChannelRecord stSlot = m_services.slots.Get(i);
    // Only a device added by hand is reached and named by its address and port; a discovered one
    // is named by its MAC, and a P2P one by its cloud id.
    if (!stSlot.HasDevice() || stSlot.IsP2P() || !stSlot.m_strMAC.empty() || stSlot.m_strIp != strOldAddress ||
        stSlot.m_nPort != wOldPort) {
      continue;
    }
    // The old key is read before the slot changes and the new one from the changed record, so both
    // come from DeviceKey. The windows found share one address and port, so one pair of keys
    // serves them all.
    strOldKey = stSlot.DeviceKey();
    m_services.slots.Update(i, [&](ChannelRecord& stRecord) {
      stRecord.m_strIp = strNewAddress;
      stRecord.m_nPort = wNewPort;
      strNewKey = stRecord.DeviceKey();
    });
    vecWindows.push_back(i);
  }
  // With no window bound to the old address there is no key to carry over and nothing to reconnect
  // or save.
  if (vecWindows.empty()) return;
  // The plans and linkages keyed by the old address and port would match no window any more:
  // they are carried over to the new key before the windows connect anew.
  if (!m_services.shell.DeviceKeyChanged(strOldKey, strNewKey)) m_view.MessageBox("IDS_DEVICE_PLANS_NOT_CARRIED");
  // The windows move even if the plans could not be carried over. Each one closes its stream and
  // forgets its login before reconnecting, because both belong to the old address.
  for (int32_t nWindow : vecWindows) {
    m_services.shell.CloseWindowStream(nWindow);
    m_services.slots.LoginHandle(nWindow).store(-1);
    m_services.shell.StartReconnect(nWindow);
  }
  m_view.SlotListChanged();
  Save();
}

void CDeviceManagerController::OnModifyName() {
  if (m_nSelectedSlot < 0 || m_nSelectedSlot >= kWindowCount) {
    Tip("IDS_TIP_CHANNEL_NOT_SELECT");
    return;
  }
  const std::string strOld = m_services.slots.Get(m_nSelectedSlot).m_strName;
  std::string strNew;
  // A cancelled dialog or an unchanged name leaves the log, the slot and the file alone.
  if (!m_view.RunModifyName("IDS_MODIFY_DEVICE_NAME", strOld, strNew) || strNew == strOld) return;
  m_services.Log(eLogDeviceEdited, strOld + " --> " + strNew);
  // Sets the name in the current record, so changes made to the slot while the dialog was open are
  // kept.
  m_services.slots.Update(m_nSelectedSlot, [&strNew](ChannelRecord& stSlot) { stSlot.m_strName = strNew; });
  m_view.SlotListChanged();
  m_services.shell.SetItemTipText(m_nSelectedSlot, strNew);
  Save();
}

void CDeviceManagerController::OnDeviceUpdate() {
  std::vector<CFirmwareUpgradeController::Device> vecDevices;
  for (int32_t i = 0; i < kWindowCount; ++i) {
    if (!IsSlotChecked(i)) continue;
    const ChannelRecord stSlot = m_services.slots.Get(i);
    // The tick is taken off as soon as the row is read, even if the row has no device; the view is
    // told once after the loop.
    m_abChecked[static_cast<std::size_t>(i)] = false;
    // A row without a device has nothing to upgrade.
    if (!stSlot.HasDevice()) continue;
    CFirmwareUpgradeController::Device stDevice;
    stDevice.strType = stSlot.m_strType;
    stDevice.strAddress = stSlot.m_strIp;
    stDevice.strVersion = stSlot.m_strSoftVersion;
    // The starting state depends on the address: on a local network the device is shown as idle,
    // otherwise with the network error text.
    stDevice.strState = m_services.TextOf(
        m_localNetworks.Contains(stSlot.m_strIp) ? "IDS_IDLE" : "IDS_NET_ERROR", "Tesmarin");
    stDevice.nWindow = i;
    vecDevices.push_back(std::move(stDevice));
  }
  m_view.SlotListChanged();
  // Shared ownership lets the upgrade controller outlive this call for as long as the view holds
  // on to it.
  m_view.ShowUpgrade(std::make_shared<CFirmwareUpgradeController>(m_services, std::move(vecDevices)),
                     m_services.TextOf("DS_DEVICE_UPDATE"));
}

void CDeviceManagerController::OnDiagnose() { m_view.RunDiagnosis(); }

void CDeviceManagerController::Save() {
  // A refused save (a password that cannot be sealed, a file that cannot be written) is shown
  // where the user changed the list; the file keeps what it held.
  if (!m_services.fnSaveDeviceList(true)) m_view.MessageBox("IDS_DEVICE_LIST_NOT_SAVED");
}

}  // namespace Orvane
