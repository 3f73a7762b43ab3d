#include "CProbeNewbornSDK.h"

#include "CPacketLoginGetFlag.h"
#include "CPacketLoginGetFlagReply.h"
#include "SdkLog.h"

namespace ApplicationLayer {

CProbeNewbornSDK::~CProbeNewbornSDK() {
  Cancel();
  Join();
}

int CProbeNewbornSDK::Probe(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs) {
  if (pszAddress == nullptr || pszAddress[0] == '\0' || dwPort == 0) return 4;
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

int CProbeNewbornSDK::ImplProbe() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_bCancelled) return 0;
  }
  if (int iResult = m_cClient.Start(m_strAddress.c_str(), m_dwPort, m_dwTimeoutMs)) {
    SDK_LOG_WORD_AS("ApplicationLayer::CProbeNewbornSDK::Impl_Probe", "Failed");
    return iResult;
  }
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bConnected = true;
  }
  int iResult = 1;
  bool bCancelled = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    bCancelled = m_bCancelled;
  }
  if (!bCancelled) {
    CmdPacket::CPacketLoginGetFlag request;
    CmdPacket::CPacketLoginGetFlagReply reply;
    iResult = m_cClient.Call(&request, &reply,
                             static_cast<int32_t>(m_dwTimeoutMs > INT32_MAX ? INT32_MAX
                                                                             : m_dwTimeoutMs));
  }
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bConnected = false;
  }
  m_cClient.Stop();
  if (iResult != 0) {
    SDK_LOG_WORD_AS("ApplicationLayer::CProbeNewbornSDK::Impl_Probe", "Failed");
    return 1;
  }
  m_bFound.store(true);
  if (m_pOwner != nullptr) m_pOwner->SetResult(IProbeSDKVersionEvent::eProtocolNewborn);
  return 0;
}

void CProbeNewbornSDK::Cancel() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_bCancelled = true;
  // The session's stop wakes the waiting call at once; the probe's thread then stops the client.
  if (m_bConnected) m_cClient.GetSessionObject().Stop();
}

void CProbeNewbornSDK::Join() {
  if (m_thread.joinable()) m_thread.join();
}

}  // namespace ApplicationLayer
