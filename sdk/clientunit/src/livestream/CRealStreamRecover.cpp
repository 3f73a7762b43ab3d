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
  std::lock_guard<std::recursive_mutex> guard(pStream->ControlLock());
  if (pStream->GetState() != CRealStream::eStateWaitReconnect ||
      pStream->GetConnectGeneration() != stRequest.m_adwUserData[1]) {
    // Closed, or connected anew by its owner, since the request was made.
    return 0;
  }
  SdkSysLog("[Sarvo] %s %s %d Disconnect index:%d client:%d stream:%d.\n",
            "CRealStreamRecover.cpp", "ApplicationLayer::CRealStreamRecover::Recover", __LINE__,
            static_cast<int>(hStream), static_cast<int>(stEntry.m_dwUserHandle),
            static_cast<int>(stEntry.m_dwSessionIndex));
  if (pStream->Disconnect(pClient, false) != 0) SDK_LOG_FAILED();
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
  uint32_t adwInformation[CRealStream::kInformationWords];
  pStream->GetInformation(adwInformation);
  StreamConnectPara stPara{};
  const uint32_t* pdwPara = adwInformation + CRealStream::eInfoConnectPara;
  stPara.m_nChannel = static_cast<int32_t>(pdwPara[0]);
  stPara.m_nTransferMode = static_cast<int32_t>(pdwPara[1]);
  stPara.m_nMediaType = static_cast<int32_t>(pdwPara[2]);
  for (int i = 0; i < 3; ++i) stPara.m_anExtra[i] = static_cast<int32_t>(pdwPara[3 + i]);
  auto fnWaitAgain = [&] {
    // Kept for the next pass: the request stays, and so must the state that it belongs to.
    pStream->ForceWaitReconnect(stRequest.m_adwUserData[1]);
  };
  if (int iResult = pStream->Connect(pClient, &stPara)) {
    SDK_LOG_FAILED();
    fnWaitAgain();
    return iResult;
  }
  if (stRequest.m_adwUserData[0] != 0 && pStream->Start(pClient) != 0) {
    SDK_LOG_FAILED();
    pStream->Disconnect(pClient, false);
    fnWaitAgain();
    return 1;
  }
  return 0;
}

}  // namespace ApplicationLayer
