#include "CDiscoveryHub.h"

namespace Orvane {

CDiscoveryHub& CDiscoveryHub::Instance() {
  static CDiscoveryHub s_hub;
  return s_hub;
}

void CDiscoveryHub::Attach(CDiscoveryCollector* pCollector) {
  CDiscoveryCollector* pOld = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    pOld = m_pCollector;
    m_pCollector = pCollector;
  }
  if (pOld != nullptr && pOld != pCollector) {
    pOld->SetDetailCheck(nullptr);
    pOld->SetListener(nullptr);
  }
  if (pCollector != nullptr) {
    pCollector->SetDetailCheck([this](const CDiscoveryCollector::Record& stRecord) { Check(stRecord); });
    pCollector->SetListener([this] { ResultsChanged(); });
  }
}

CDiscoveryCollector* CDiscoveryHub::Collector() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_pCollector;
}

void CDiscoveryHub::Register(eRole role, IDiscoveryDialog* pDialog) {
  std::lock_guard<std::mutex> guard(m_lock);
  SlotOf(role) = tagSlot{pDialog, nullptr};
}

void CDiscoveryHub::Unregister(eRole role, IDiscoveryDialog* pDialog) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (SlotOf(role).pDialog == pDialog) SlotOf(role) = tagSlot();
}

bool CDiscoveryHub::IsOpen(eRole role) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return SlotOf(role).pDialog != nullptr;
}

void CDiscoveryHub::SetOnvifCheck(eRole role, CDiscoveryCollector::DetailCheck fnCheck) {
  std::lock_guard<std::mutex> guard(m_lock);
  SlotOf(role).fnCheck = std::move(fnCheck);
}

void CDiscoveryHub::Check(const CDiscoveryCollector::Record& stRecord) {
  CDiscoveryCollector::DetailCheck fnCheck;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // The device manager's round first; the quick add's only while no device manager is open.
    if (m_stManager.pDialog != nullptr) {
      fnCheck = m_stManager.fnCheck;
    } else if (m_stQuickAdd.pDialog != nullptr) {
      fnCheck = m_stQuickAdd.fnCheck;
    }
  }
  if (fnCheck) fnCheck(stRecord);
}

void CDiscoveryHub::ResultsChanged() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_stManager.pDialog != nullptr) m_stManager.pDialog->OnResultsChanged();
  if (m_stQuickAdd.pDialog != nullptr) m_stQuickAdd.pDialog->OnResultsChanged();
}

void CDiscoveryHub::DetectOver() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_stManager.pDialog != nullptr) {
    m_stManager.pDialog->OnDetectOver();
  } else if (m_stQuickAdd.pDialog != nullptr) {
    m_stQuickAdd.pDialog->OnDetectOver();
  }
}

int32_t CDiscoveryHub::OnProbeReply(const DeviceProbeInfo* pInfo) {
  CDiscoveryCollector* pCollector = Instance().Collector();
  // The SDK's record is 96 bytes; the collector widens it to the 212 the dialogs use, with zeros.
  if (pCollector != nullptr && pInfo != nullptr) {
    pCollector->OnProbeReply(reinterpret_cast<const uint8_t*>(pInfo), sizeof(DeviceProbeInfo));
  }
  return 0;
}

int32_t CDiscoveryHub::OnDetectOver() {
  Instance().DetectOver();
  return 0;
}

}  // namespace Orvane
