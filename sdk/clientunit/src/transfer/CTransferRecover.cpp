#include "CTransferRecover.h"

#include <memory>

#include "CClient.h"
#include "CStreamRecoverTarget.h"
#include "CStreamTransferManager.h"
#include "CVoiceStreamManager.h"
#include "SdkLog.h"

namespace ApplicationLayer {

namespace {

// The session of the request's stream handle, found in its client's table by fnShare (client,
// slot), and its own recovery.
template <typename TShare>
int RecoverTransferSession(const tagReconnectRequest& stRequest, uint32_t dwKind,
                           const char* pszFunction, TShare fnShare) {
  tagMediaResource stEntry{};
  CClient* pClient = nullptr;
  switch (FindStreamRecoverTarget(stRequest, dwKind, stEntry, pClient)) {
    case eRecoverTargetGone:
      return 0;
    case eRecoverTargetWaiting:
      return 1;
    case eRecoverTargetFound:
      break;
  }
  SdkSysLog("[Sarvo] %s %s %d Recover index:%d client:%d.\n", "CTransferRecover.cpp", pszFunction,
            __LINE__, static_cast<int>(stRequest.m_dwIndex),
            static_cast<int>(stEntry.m_dwUserHandle));
  // The client restores its own connection first; until then the request waits.
  if (pClient->IsNotRunning() != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  // Held for the whole recovery: the caller may close the slot and take it again meanwhile.
  auto pSession = fnShare(*pClient, stEntry.m_dwSession);
  if (pSession == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (int nResult = pSession->Recover(*pClient, stRequest)) {
    SDK_LOG_FAILED();
    return nResult;
  }
  return 0;
}

}  // namespace

int CVoiceStreamRecover::Recover(const tagReconnectRequest& stRequest) {
  return RecoverTransferSession(stRequest, eMediaResourceVoiceStream,
                                "ApplicationLayer::CVoiceStreamRecover::Recover",
                                [](CClient& cClient, uint32_t dwSlot) {
                                  return cClient.GetVoiceStreamManager().Share(dwSlot);
                                });
}

int CStreamTransferRecover::Recover(const tagReconnectRequest& stRequest) {
  return RecoverTransferSession(stRequest, eMediaResourceStreamTransfer,
                                "ApplicationLayer::CStreamTransferRecover::Recover",
                                [](CClient& cClient, uint32_t dwSlot) {
                                  return cClient.GetStreamTransferManager().Share(dwSlot);
                                });
}

}  // namespace ApplicationLayer
