#include "CDiscoveryDialog.h"

#include <strings.h>

#include <cstring>

#include "ProbeRecord.h"

namespace Orvane {

CDiscoveryDialog::CDiscoveryDialog(ManageServices& services, IDiscoveryView& view,
                                   CDiscoveryHub::eRole role)
    : m_services(services),
      m_discoveryView(view),
      m_role(role),
      m_round(services, role,
              [&view](std::function<void()> fnCall) { view.QueueCall(std::move(fnCall)); },
              [this](bool bEnable) {
                m_discoveryView.EnableDetect(bEnable);
                SearchStep(bEnable ? eSearch::eListening : eSearch::eSearching);
              }) {
  CDiscoveryHub::Instance().Register(m_role, this);
}

void CDiscoveryDialog::SearchStep(eSearch eStep) {
  m_eSearch = eStep;
  if (eStep == eSearch::eListening) m_discoveryView.SetTimer(kSearchSettleTimer, kSearchSettleMs);
  if (eStep == eSearch::eSearching) m_discoveryView.KillTimer(kSearchSettleTimer);
  m_discoveryView.SearchStatusChanged();
}

std::string CDiscoveryDialog::SearchStatusText() const {
  const std::size_t nFound = FoundCount();
  const auto Count = [this, nFound](const char* pszId) {
    std::string strText = m_services.TextOf(pszId);
    const std::size_t nAt = strText.find("%d");
    if (nAt != std::string::npos) strText.replace(nAt, 2, std::to_string(nFound));
    return strText;
  };
  switch (m_eSearch) {
    case eSearch::eNone: return {};
    case eSearch::eSearching:
    case eSearch::eListening: return nFound == 0 ? m_services.TextOf("IDS_SEARCHING") : Count("IDS_SEARCHING_FOUND");
    case eSearch::eDone: break;
  }
  if (nFound == 0) return m_services.TextOf("IDS_SEARCH_NOTHING_FOUND");
  return Count(nFound == 1 ? "IDS_SEARCH_FOUND_ONE" : "IDS_SEARCH_FOUND");
}

void CDiscoveryDialog::Tip(const std::string& strTextId) {
  m_services.shell.ShowTip(strTextId);
  m_discoveryView.ShowTip(strTextId);
}

CDiscoveryDialog::~CDiscoveryDialog() { CDiscoveryHub::Instance().Unregister(m_role, this); }

void CDiscoveryDialog::OnResultsChanged() {
  m_discoveryView.SetTimer(kResultsTimer, kResultsDelayMs);
}

void CDiscoveryDialog::OnDetectOver() { m_round.OnDetectOver(); }

void CDiscoveryDialog::OnTimer(uint32_t nTimerId) {
  if (nTimerId == kSearchSettleTimer) {
    m_discoveryView.KillTimer(kSearchSettleTimer);
    if (m_eSearch == eSearch::eListening) SearchStep(eSearch::eDone);
    return;
  }
  if (nTimerId != kResultsTimer) return;
  m_discoveryView.KillTimer(kResultsTimer);
  Rebuild();
  // The count found so far, or a late reply after the search line settled.
  if (m_eSearch != eSearch::eNone) m_discoveryView.SearchStatusChanged();
}

DetectedRow CDiscoveryDialog::NewRow() {
  DetectedRow stRow;
  stRow.qwSerial = ++m_qwNextSerial;
  return stRow;
}

DetectedRow CDiscoveryDialog::RowOf(const CDiscoveryCollector::Record& stRecord) {
  DetectedRow stRow = NewRow();
  stRow.astrColumns[DetectedRow::eType] = CDiscoveryCollector::IsOnvifReply(stRecord)
                                              ? "Onvif"
                                              : ProbeRecord::Text(stRecord, ProbeRecord::kBoardType);
  stRow.astrColumns[DetectedRow::eAddress] = ProbeRecord::Text(stRecord, ProbeRecord::kAddress);
  stRow.astrColumns[DetectedRow::eMac] = ProbeRecord::MacText(stRecord);
  stRow.astrColumns[DetectedRow::eDeviceId] = ProbeRecord::Text(stRecord, ProbeRecord::kDeviceId);
  stRow.astrColumns[DetectedRow::eVersion] = ProbeRecord::Text(stRecord, ProbeRecord::kVersion);
  stRow.astrColumns[DetectedRow::ePort] =
      std::to_string(ProbeRecord::U16(stRecord, ProbeRecord::kCommandPort));
  stRow.astrColumns[DetectedRow::eChannels] = std::to_string(stRecord[ProbeRecord::kChannelCount]);
  return stRow;
}

void CDiscoveryDialog::SendNewAddress(const DetectedRow& stRow, const std::string& strAddress,
                                      bool bLastRecord) {
  uint8_t abyMac[6];
  if (!ProbeRecord::ParseMac(stRow.Column(DetectedRow::eMac), '-', abyMac)) return;
  bool bFound = false;
  CDiscoveryCollector::Record stRecord{};
  for (const CDiscoveryCollector::Record& stFound : m_services.discovery.List()) {
    if (strcasecmp(ProbeRecord::MacText(stFound).c_str(), stRow.Column(DetectedRow::eMac).c_str()) != 0) {
      continue;
    }
    stRecord = stFound;
    bFound = true;
    if (!bLastRecord) break;
  }
  if (!bFound) return;
  ProbeRecord::SetText(stRecord, ProbeRecord::kAddress, strAddress);
  ProbeRecord::SetU32(stRecord, ProbeRecord::kChangeMask,
                      ProbeRecord::SetMaskBit(ProbeRecord::U32(stRecord, ProbeRecord::kChangeMask),
                                              ProbeRecord::kChangeAddressBit));
  DeviceProbeInfo stInfo{};
  std::memcpy(&stInfo, stRecord.data(), sizeof stInfo);
  m_services.adapter.DeviceProbeSetDeviceConfig(abyMac, CDiscoveryRound::kProbePort, &stInfo);
}

void CDiscoveryDialog::SortOnClick(std::vector<DetectedRow>& vecRows, int nColumn,
                                   std::atomic<bool>& bAscending) {
  const bool bNow = !bAscending.load();
  bAscending.store(bNow);
  SortDetectedRows(vecRows, nColumn, bNow);
}

}  // namespace Orvane
