#include "CStreamRecoverTarget.h"

#include "CClient.h"
#include "CClientClassic.h"
#include "CGlobalObject.h"
#include "SdkLog.h"

namespace ApplicationLayer {

eRecoverTarget FindStreamRecoverTarget(const tagReconnectRequest& stRequest, uint32_t dwKind,
                                       tagMediaResource& stEntry, CClient*& pClient) {
  CGlobalObject& cGlobal = CGlobalObject::Instance();
  const uint32_t hStream = stRequest.m_dwIndex;
  stEntry = tagMediaResource{};
  if (hStream >= CMediaResourceManager::kEntryCount || !cGlobal.MediaResources().IsInUse(hStream) ||
      cGlobal.MediaResources().GetMediaResource(hStream, stEntry) != 0 ||
      stEntry.m_dwKind != dwKind) {
    SDK_LOG_FAILED();
    return eRecoverTargetGone;
  }
  pClient = nullptr;
  if (cGlobal.ClientManager().Client(stEntry.m_dwUserHandle, pClient) != 0 || pClient == nullptr) {
    SDK_LOG_FAILED();
    return eRecoverTargetWaiting;
  }
  return eRecoverTargetFound;
}

uint64_t RecoverDeviceOf(const tagReconnectRequest& stRequest) {
  const uint32_t dwIndex = stRequest.m_dwIndex;
  tagMediaResource stEntry{};
  switch (stRequest.m_dwType) {
    case tagReconnectRequest::eTypeRealStream:
    case tagReconnectRequest::eTypeVoiceStream:
    case tagReconnectRequest::eTypeStreamTransfer: {
      CMediaResourceManager& cTable = CGlobalObject::Instance().MediaResources();
      if (cTable.IsInUse(dwIndex) && cTable.GetMediaResource(dwIndex, stEntry) == 0)
        return stEntry.m_dwUserHandle;
      break;
    }
    case tagReconnectRequest::eTypeRealStreamClassic:
    case tagReconnectRequest::eTypeVoiceStreamClassic: {
      CMediaResourceManager& cTable = CGlobalObject::Instance().ClassicMediaResources();
      const uint32_t dwEntry = dwIndex - CClientClassic::kHandleBase;
      if (dwIndex >= CClientClassic::kHandleBase && cTable.IsInUse(dwEntry) &&
          cTable.GetMediaResource(dwEntry, stEntry) == 0)
        return uint64_t{CClientClassic::kHandleBase} + stEntry.m_dwUserHandle;
      break;
    }
    default:
      return dwIndex;
  }
  return (uint64_t{stRequest.m_dwType} << 32) | dwIndex;
}

}  // namespace ApplicationLayer
