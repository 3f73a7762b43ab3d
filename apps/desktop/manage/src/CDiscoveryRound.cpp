#include "CDiscoveryRound.h"

#include "OnvifDeviceCheck.h"
#include "OrvaneLog.h"

namespace Orvane {

CDiscoveryRound::CDiscoveryRound(ManageServices& services, CDiscoveryHub::eRole role,
                                 QueueToUi fnQueue, EnableDetect fnEnable)
    : m_services(services), m_role(role), m_fnQueue(std::move(fnQueue)),
      m_fnEnable(std::move(fnEnable)) {}

CDiscoveryRound::~CDiscoveryRound() {
  EndWorker();
  Stop();
  // The device manager's P2P search ends with the dialog.
  if (m_role == CDiscoveryHub::eRole::eDeviceManager) m_services.shell.StopP2PLanSearch();
}

void CDiscoveryRound::EndWorker() {
  std::thread worker;
  {
    std::lock_guard<std::mutex> guard(m_lockWorker);
    m_bAwaitingDetectOver = false;
    worker = std::move(m_worker);
    m_bCancelWorker.store(true);
  }
  if (worker.joinable()) worker.join();
  m_bCancelWorker.store(false);
}

bool CDiscoveryRound::StopProbe() {
  const int32_t nResult = m_services.adapter.DeviceProbeStop();
  if (nResult == 0) m_bProbing = false;
  return nResult == 0;
}

void CDiscoveryRound::Stop() {
  if (m_bProbing) {
    m_services.adapter.DeviceProbeStop();
    m_bProbing = false;
  }
}

bool CDiscoveryRound::IsAwaitingDetectOver() const {
  std::lock_guard<std::mutex> guard(m_lockWorker);
  return m_bAwaitingDetectOver;
}

bool CDiscoveryRound::Start(const Options& stOptions) {
  m_fnEnable(false);
  // The previous round's wait ends here; its second stage is not run any more.
  EndWorker();
  ++m_qwRound;
  m_stOptions = stOptions;
  if (m_bProbing) {
    if (!StopProbe() && m_stOptions.bStopMustSucceed) return false;
    m_bProbing = false;
  }
  m_services.discovery.StartRound();
  if (m_stOptions.bP2P) m_services.shell.StopP2PLanSearch();
  if (!m_stOptions.bOnvif) {
    CDiscoveryHub::Instance().SetOnvifCheck(m_role, nullptr);
    SecondStage(m_qwRound);
    return true;
  }
  CDiscoveryHub::Instance().SetOnvifCheck(
      m_role, COnvifDeviceCheck::ForRound(m_services.adapter, m_services.discovery,
                                          m_stOptions.strUser, m_stOptions.strPassword));
  {
    std::lock_guard<std::mutex> guard(m_lockWorker);
    m_bAwaitingDetectOver = true;
    m_qwAwaitedRound = m_qwRound;
  }
  if (m_services.adapter.RegisterDetectOver(&CDiscoveryHub::OnDetectOver) != 0) {
    // No ONVIF library: its round would never report its end.
    {
      std::lock_guard<std::mutex> guard(m_lockWorker);
      m_bAwaitingDetectOver = false;
    }
    SecondStage(m_qwRound);
    return true;
  }
  const ProbePortRange stPorts{kProbePort, kProbePort};
  m_services.adapter.DeviceProbeExStart(&stPorts, &CDiscoveryHub::OnProbeReply);
  m_services.adapter.DeviceProbeStop();
  m_services.adapter.DeviceProbeExStart(&stPorts, &CDiscoveryHub::OnProbeReply);
  m_bProbing = true;
  return true;
}

void CDiscoveryRound::OnDetectOver() {
  std::lock_guard<std::mutex> guard(m_lockWorker);
  if (!m_bAwaitingDetectOver || m_worker.joinable()) return;
  m_bAwaitingDetectOver = false;
  const uint64_t qwRound = m_qwAwaitedRound;
  std::weak_ptr<int> pAlive = m_pAlive;
  m_worker = std::thread([this, qwRound, pAlive] {
    // The checks of the round, 300 s at most; a new round or the dialog's end cancels the wait.
    m_services.discovery.WaitRoundChecks(kCheckWaitMs, &m_bCancelWorker);
    if (m_bCancelWorker.load()) return;
    m_fnQueue([this, qwRound, pAlive] {
      // On the UI thread, where the dialog is also destroyed: the token tells whether it lives.
      if (pAlive.lock()) SecondStage(qwRound);
    });
  });
}

void CDiscoveryRound::SecondStage(uint64_t qwRound) {
  if (qwRound != m_qwRound) return;
  if (m_bProbing) {
    if (!StopProbe() && m_stOptions.bStopMustSucceed) return;
    m_bProbing = false;
  }
  if (m_stOptions.bPrivate) {
    const ProbePortRange stPorts{kProbePort, kProbePort};
    m_services.adapter.DeviceProbeExStart2(&stPorts, &CDiscoveryHub::OnProbeReply);
    m_bProbing = true;
  }
  if (m_stOptions.bP2P) {
    // Without a P2P search object (the program runs without P2P) the round goes on without it.
    if (!m_services.shell.StartP2PLanSearch()) {
      ORVANE_LOG("there is no P2P LAN search: the round finds no P2P devices");
    }
    m_bProbing = true;
  }
  m_fnEnable(true);
}

}  // namespace Orvane
