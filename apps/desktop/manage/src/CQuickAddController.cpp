#include "CQuickAddController.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "CDefaultDeviceAccount.h"
#include "CSettingsFile.h"
#include "ProbeRecord.h"

namespace Orvane {

namespace {

// One direction for every column of the quick add's list, kept for the program's run.
std::atomic<bool> g_bSortAscending{false};

bool EqualNoCase(const std::string& strA, const std::string& strB) {
  return strcasecmp(strA.c_str(), strB.c_str()) == 0;
}

}  // namespace

CQuickAddController::CQuickAddController(ManageServices& services, IQuickAddView& view,
                                         int32_t nWindow)
    : CDiscoveryDialog(services, view, CDiscoveryHub::eRole::eQuickAdd), m_view(view), m_nWindow(nWindow) {}

void CQuickAddController::OnOpen() {
  m_localNetworks.Set(m_services.fnLocalNetworks ? m_services.fnLocalNetworks()
                                                 : std::vector<LocalNetwork>());
  OnDetect();
}

void CQuickAddController::OnDetect() {
  CDiscoveryRound::Options stOptions;
  stOptions.bOnvif = true;
  stOptions.bPrivate = true;
  stOptions.bP2P = false;
  stOptions.bStopMustSucceed = true;
  stOptions.strUser = CDefaultDeviceAccount::kUser;
  stOptions.strPassword = m_services.settings.DefaultDevicePassword();
  m_vecRows.clear();
  m_qwSelected = 0;
  m_view.ListChanged();
  m_round.Start(stOptions);
}

void CQuickAddController::Rebuild() {
  m_vecRows.clear();
  m_qwSelected = 0;
  for (const CDiscoveryCollector::Record& stRecord : m_services.discovery.List()) {
    const bool bOnvif = CDiscoveryCollector::IsOnvifReply(stRecord);
    const std::string strAddress = ProbeRecord::Text(stRecord, ProbeRecord::kAddress);
    const std::string strMac = ProbeRecord::MacText(stRecord);
    bool bHeld = false;
    for (int32_t i = 0; i < kWindowCount && !bHeld; ++i) {
      const ChannelRecord stSlot = m_services.slots.Get(i);
      bHeld = bOnvif ? EqualNoCase(stSlot.m_strIp, strAddress) : EqualNoCase(stSlot.m_strMAC, strMac);
    }
    if (bHeld) continue;
    const bool bListed = std::any_of(m_vecRows.begin(), m_vecRows.end(), [&](const DetectedRow& stRow) {
      return bOnvif ? EqualNoCase(stRow.Column(DetectedRow::eAddress), strAddress)
                    : EqualNoCase(stRow.Column(DetectedRow::eMac), strMac);
    });
    if (bListed) continue;
    DetectedRow stRow = RowOf(stRecord);
    // The quick add shows no version for ONVIF devices and has no channel column.
    if (bOnvif) stRow.astrColumns[DetectedRow::eVersion].clear();
    stRow.astrColumns[DetectedRow::eChannels].clear();
    m_vecRows.push_back(std::move(stRow));
  }
  m_view.ListChanged();
}

void CQuickAddController::OnColumnClick(int nColumn) {
  SortOnClick(m_vecRows, nColumn, g_bSortAscending);
  m_view.ListChanged();
}

void CQuickAddController::SetSelectedRow(int32_t nRow) {
  m_qwSelected = nRow >= 0 && static_cast<std::size_t>(nRow) < m_vecRows.size()
                     ? m_vecRows[static_cast<std::size_t>(nRow)].qwSerial
                     : 0;
}

void CQuickAddController::OnAdd() {
  const auto itSelected = std::find_if(m_vecRows.begin(), m_vecRows.end(), [this](const DetectedRow& stRow) {
    return m_qwSelected != 0 && stRow.qwSerial == m_qwSelected;
  });
  if (itSelected == m_vecRows.end()) {
    Tip("IDS_TIP_DEVICE_NOT_SELECT");
    return;
  }
  const DetectedRow stRow = *itSelected;
  const std::string strAddress = stRow.Column(DetectedRow::eAddress);
  if (m_localNetworks.Contains(strAddress)) {
    BindSelected(stRow, strAddress, "");
  } else {
    std::string strNew;
    if (m_view.RunModifyAddress("IDS_MODIFY_DEVICE_IP", strAddress, "IDS_TIP_DEVICE_IP_OTHER_NETWORK",
                                strNew)) {
      BindSelected(stRow, strNew, strAddress + " --> " + strNew);
      // The last record with the MAC wins.
      SendNewAddress(stRow, strNew, true);
    }
  }
  Finish();
}

void CQuickAddController::BindSelected(const DetectedRow& stRow, const std::string& strAddress,
                                       const std::string& strLogInfo) {
  IManageShell& shell = m_services.shell;
  // What the window held goes first: its stream, its recording and its plan row.
  const ChannelRecord stOld = m_services.slots.Get(m_nWindow);
  if (stOld.HasDevice()) {
    if (stOld.IsP2P()) shell.CloseP2PWindow(m_nWindow);
    shell.StopWindowRecord(m_nWindow, eRecordNone);
    shell.DeleteRecordPlan(m_nWindow);
    shell.CloseWindowStream(m_nWindow);
  }
  ChannelRecord stSlot;
  stSlot.m_strChannel = std::to_string(m_nWindow + 1);
  stSlot.m_strType = stRow.Column(DetectedRow::eType);
  stSlot.m_strIp = strAddress;
  stSlot.m_strName = strAddress;
  stSlot.m_strCloudId = stRow.Column(DetectedRow::eDeviceId);
  stSlot.m_strMAC = stRow.Column(DetectedRow::eMac);
  stSlot.m_strSoftVersion = stRow.Column(DetectedRow::eVersion);
  stSlot.m_strUserName = CDefaultDeviceAccount::kUser;
  stSlot.m_strPassword = m_services.settings.DefaultDevicePassword();
  stSlot.m_nPort = CSettingsFile::AtoiText(stRow.Column(DetectedRow::ePort).c_str());
  stSlot.m_nLinkStatus = eLinkNotConnected;
  stSlot.m_nDevChannel = 0;
  stSlot.m_nDevChannelNum = 1;
  m_services.slots.Set(m_nWindow, stSlot);
  m_services.Log(eLogDeviceAdded, strLogInfo.empty() ? stSlot.m_strName : strLogInfo);
  shell.StartReconnect(m_nWindow);
  m_services.slots.Update(m_nWindow, [](ChannelRecord& stRecord) { stRecord.m_strLinkText = "off"; });
  shell.SetItemTipText(m_nWindow, stSlot.m_strName);
  m_vecRows.erase(std::remove_if(m_vecRows.begin(), m_vecRows.end(),
                                 [&stRow](const DetectedRow& stOther) { return stOther.qwSerial == stRow.qwSerial; }),
                  m_vecRows.end());
  m_view.ListChanged();
}

void CQuickAddController::Finish() {
  // The quick add's save does not ask the storage check to reload its disks.
  m_services.fnSaveDeviceList(false);
  m_view.EndDialog();
}

bool CQuickAddController::OnQuit() {
  m_services.adapter.DeviceProbeStop();
  // Checks not begun are dropped; the ones under way get a bounded wait, and end on their own
  // (they touch only the result list).
  m_services.discovery.CancelChecks();
  m_dwQuitCancels.fetch_add(1);
  const bool bEnded = m_services.discovery.WaitRoundChecks(m_dwQuitWaitMs);
  m_view.EndDialog();
  return bEnded;
}

}  // namespace Orvane
