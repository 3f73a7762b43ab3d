#include "CProbeSDKVersion.h"

#include <chrono>

#include "CGlobalObject.h"
#include "CProbeClassicSDK.h"
#include "CProbeNewbornSDK.h"
#include "SdkLog.h"

namespace ApplicationLayer {

int CProbeSDKVersion::Probe(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs,
                            int32_t& nProtocol) {
  nProtocol = eProtocolNone;
  if (dwTimeoutMs == 0) {
    uint32_t dwConnectTimeoutMs = 0;
    if (CGlobalObject::Instance().AttributeProxy().Get(Attribute::IAttributeProxy::eAttributeConnectTimeout,
                                                       dwConnectTimeoutMs) != 0 ||
        dwConnectTimeoutMs == 0) {
      dwConnectTimeoutMs = kDefaultTimeoutMs;
    }
    dwTimeoutMs = dwConnectTimeoutMs;
  }
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_nResult = eProtocolNone;
    m_iRunning = 2;
  }
  CProbeNewbornSDK cNewborn(this);
  CProbeClassicSDK cClassic(this);
  // A probe that does not start counts as finished without an answer.
  if (cNewborn.Probe(pszAddress, dwPort, dwTimeoutMs) != 0) ProbeFinished();
  if (cClassic.Probe(pszAddress, dwPort, dwTimeoutMs) != 0) ProbeFinished();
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

}  // namespace ApplicationLayer
