#include "CProbeSDKBase.h"

#include "SdkLog.h"

namespace ApplicationLayer {

CProbeSDKBase::~CProbeSDKBase() { Join(); }

int CProbeSDKBase::Probe(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs) {
  if (pszAddress == nullptr || pszAddress[0] == '\0' || dwPort == 0 || dwPort > 0xFFFF) return 4;
  m_strAddress = pszAddress;
  m_dwPort = dwPort;
  m_dwTimeoutMs = dwTimeoutMs;
  if (m_pOwner == nullptr) return ImplProbe();
  try {
    m_thread = std::thread([this] {
      ImplProbe();
      m_pOwner->ProbeFinished();
    });
  } catch (...) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

void CProbeSDKBase::Join() {
  if (m_thread.joinable()) m_thread.join();
}

void CProbeSDKBase::Found(int32_t nProtocol) {
  m_bFound.store(true);
  if (m_pOwner != nullptr) m_pOwner->SetResult(nProtocol);
}

}  // namespace ApplicationLayer
