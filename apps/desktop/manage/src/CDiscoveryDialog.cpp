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
              [&view](bool bEnable) { view.EnableDetect(bEnable); }) {
  CDiscoveryHub::Instance().Register(m_role, this);
}

CDiscoveryDialog::~CDiscoveryDialog() { CDiscoveryHub::Instance().Unregister(m_role, this); }

void CDiscoveryDialog::OnResultsChanged() {
  m_discoveryView.SetTimer(kResultsTimer, kResultsDelayMs);
}

void CDiscoveryDialog::OnDetectOver() { m_round.OnDetectOver(); }

void CDiscoveryDialog::OnTimer(uint32_t nTimerId) {
  if (nTimerId != kResultsTimer) return;
  m_discoveryView.KillTimer(kResultsTimer);
  Rebuild();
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
