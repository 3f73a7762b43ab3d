#include "CProbeSDKVersion.h"

#include <chrono>

#include "CGlobalObject.h"
#include "CProbeClassicSDK.h"
#include "CProbeNewbornSDK.h"
#include "ClientEdition.h"
#include "SdkLog.h"

namespace ApplicationLayer {

uint32_t CProbeSDKVersion::ResolveTimeout(uint32_t dwTimeoutMs) {
  if (dwTimeoutMs != 0) return dwTimeoutMs;
  uint32_t dwConnectTimeoutMs = 0;
  if (CGlobalObject::Instance().AttributeProxy().Get(
          Attribute::IAttributeProxy::eAttributeConnectTimeout, dwConnectTimeoutMs) != 0 ||
      dwConnectTimeoutMs == 0) {
    dwConnectTimeoutMs = kDefaultTimeoutMs;
  }
  return dwConnectTimeoutMs;
}

int CProbeSDKVersion::ProbeOnThreads(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs,
                                     bool bClassicOnlyInstead, int32_t& nProtocol) {
  nProtocol = eProtocolNone;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_nResult = eProtocolNone;
    m_iRunning = 2;
  }
  CProbeNewbornSDK cNewborn(this);
  CProbeClassicSDK cClassic(this);
  // A probe that does not start counts as finished without an answer.
  const bool bNewbornStarted = cNewborn.Probe(pszAddress, dwPort, dwTimeoutMs) == 0;
  if (!bNewbornStarted) ProbeFinished();
  if (bClassicOnlyInstead && bNewbornStarted) {
    ProbeFinished();
  } else if (cClassic.Probe(pszAddress, dwPort, dwTimeoutMs) != 0) {
    ProbeFinished();
  }
  int32_t nFound = eProtocolNone;
  {
    std::unique_lock<std::mutex> lock(m_lock);
    m_cvDone.wait_for(lock, std::chrono::milliseconds(dwTimeoutMs),
                      [this] { return m_nResult != eProtocolNone || m_iRunning == 0; });
  }
  cNewborn.Cancel();
  cClassic.Cancel();
  cNewborn.Join();
  cClassic.Join();
  {
    std::lock_guard<std::mutex> guard(m_lock);
    nFound = m_nResult;
  }
  if (nFound == eProtocolNone) {
    SDK_LOG_WORD_AS("ApplicationLayer::CProbeSDKVersion::Probe", "Failed");
    return 9;
  }
  nProtocol = nFound;
  return 0;
}

int CProbeSDKVersion::Probe(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs,
                            int32_t& nProtocol) {
  return ProbeOnThreads(pszAddress, dwPort, ResolveTimeout(dwTimeoutMs), false, nProtocol);
}

int CProbeSDKVersion::ProbeInPhases(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs,
                                    int32_t& nProtocol) {
  dwTimeoutMs = ResolveTimeout(dwTimeoutMs);
  if (ProbeOnThreads(pszAddress, dwPort, dwTimeoutMs, true, nProtocol) == 0) return 0;
  // Nothing answered in time: each probe in turn, to its end, on this thread.
  CProbeNewbornSDK cNewborn;
  cNewborn.Probe(pszAddress, dwPort, dwTimeoutMs);
  if (cNewborn.FoundDevice()) {
    nProtocol = eProtocolNewborn;
    return 0;
  }
  CProbeClassicSDK cClassic;
  cClassic.Probe(pszAddress, dwPort, dwTimeoutMs);
  if (cClassic.FoundDevice()) {
    nProtocol = eProtocolClassic;
    return 0;
  }
  SDK_LOG_WORD_AS("ApplicationLayer::CProbeSDKVersion::Probe", "Failed");
  return 1;
}

int CProbeSDKVersion::SetResult(int32_t nProtocol) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_nResult = nProtocol;
  }
  m_cvDone.notify_all();
  return 0;
}

void CProbeSDKVersion::ProbeFinished() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    --m_iRunning;
  }
  m_cvDone.notify_all();
}

int ProbeDeviceProtocol(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs,
                        int32_t& nProtocol) {
  CProbeSDKVersion cProbe;
  if (ClientEdition().m_eProtocolProbe == tagClientEdition::eProbeTwoPhase)
    return cProbe.ProbeInPhases(pszAddress, dwPort, dwTimeoutMs, nProtocol);
  return cProbe.Probe(pszAddress, dwPort, dwTimeoutMs, nProtocol);
}

}  // namespace ApplicationLayer
