#include "CRealStreamRecover.h"

#include "CClient.h"
#include "CRealStream.h"
#include "CStreamRecoverTarget.h"
#include "SdkLog.h"
#include "tagMediaResource.h"

namespace ApplicationLayer {

int CRealStreamRecover::Recover(const tagReconnectRequest& stRequest) {
  const uint32_t hStream = stRequest.m_dwIndex;
  tagMediaResource stEntry{};
  CClient* pClient = nullptr;
  const eRecoverTarget eTarget =
      FindStreamRecoverTarget(stRequest, eMediaResourceRealStream, stEntry, pClient);
  if (eTarget == eRecoverTargetGone) return 0;
  if (eTarget == eRecoverTargetWaiting) return 1;
  SdkSysLog("[Sarvo] %s %s %d Recover index:%d client:%d stream:%d.\n", "CRealStreamRecover.cpp",
            "ApplicationLayer::CRealStreamRecover::Recover", __LINE__, static_cast<int>(hStream),
            static_cast<int>(stEntry.m_dwUserHandle), static_cast<int>(stEntry.m_dwSessionIndex));
  // The client restores its own connection first; until then the request waits.
  if (pClient->IsNotRunning() != 0) return 1;
  CRealStream* pStream = nullptr;
  if (pClient->GetRealStreamManager().GetStream(stEntry.m_dwSessionIndex, pStream) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  // The stream's control lock is taken by each step for its own checks only, never across the
  // device's answers: a caller closing, stopping or starting the stream meanwhile does not wait
  // for a device that answers late or never, and a close meanwhile ends the recovery.
  StreamConnectPara stPara{};
  CRealStream::tagRecoverTicket stTicket{};
  if (!pStream->BeginRecover(pClient, stRequest.m_adwUserData[1], stPara, stTicket)) {
    // Closed, or connected anew by its owner, since the request was made.
    return 0;
  }
  SdkSysLog("[Sarvo] %s %s %d Disconnect index:%d client:%d stream:%d.\n",
            "CRealStreamRecover.cpp", "ApplicationLayer::CRealStreamRecover::Recover", __LINE__,
            static_cast<int>(hStream), static_cast<int>(stEntry.m_dwUserHandle),
            static_cast<int>(stEntry.m_dwSessionIndex));
  tagServerInformation stServer{};
  pClient->GetServerInformation(stServer);
  SdkSysLog(
      "[Sarvo] %s %s %d Connect index:%d client:%d stream:%d state:%d address:%s cmd:%d tcp:%d "
      "rtp:%d.\n",
      "CRealStreamRecover.cpp", "ApplicationLayer::CRealStreamRecover::Connect", __LINE__,
      static_cast<int>(hStream), static_cast<int>(stEntry.m_dwUserHandle),
      static_cast<int>(stEntry.m_dwSessionIndex), static_cast<int>(pStream->GetState()),
      stServer.m_acServerAddress, static_cast<int>(stServer.m_dwCommandPort),
      static_cast<int>(stServer.m_dwTcpMediaPort), static_cast<int>(stServer.m_dwRtpPort));
  const int iResult = pStream->ConnectAgain(pClient, stRequest, stPara, stTicket);
  if (iResult == CRealStream::kRecoverClosed) return 0;
  if (iResult != 0) {
    SDK_LOG_FAILED();
    return iResult;
  }
  if (stRequest.m_adwUserData[0] != 0 && pStream->StartAgain(pClient, stRequest, stTicket) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

}  // namespace ApplicationLayer
