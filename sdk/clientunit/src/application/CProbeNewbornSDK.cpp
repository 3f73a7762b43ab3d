#include "CProbeNewbornSDK.h"

#include <climits>

#include "CPacketLoginGetFlag.h"
#include "CPacketLoginGetFlagReply.h"
#include "SdkLog.h"

namespace ApplicationLayer {

CProbeNewbornSDK::~CProbeNewbornSDK() {
  Cancel();
  Join();
}

int CProbeNewbornSDK::ImplProbe() {
  if (IsCancelled()) return 0;
  if (int iResult = m_cClient.Start(m_strAddress.c_str(), m_dwPort, m_dwTimeoutMs)) {
    SDK_LOG_WORD_AS("ApplicationLayer::CProbeNewbornSDK::Impl_Probe", "Failed");
    return iResult;
  }
  bool bCancelled = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bConnected = true;
    bCancelled = m_bCancelled;
  }
  int iResult = 1;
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
  Found(IProbeSDKVersionEvent::eProtocolNewborn);
  return 0;
}

void CProbeNewbornSDK::Cancel() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_bCancelled = true;
  // The session's stop wakes the waiting call at once; the probe's thread then stops the client.
  if (m_bConnected) m_cClient.GetSessionObject().Stop();
}

}  // namespace ApplicationLayer
