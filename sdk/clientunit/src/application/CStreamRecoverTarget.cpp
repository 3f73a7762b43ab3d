#include "CStreamRecoverTarget.h"

#include "CClient.h"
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

}  // namespace ApplicationLayer
