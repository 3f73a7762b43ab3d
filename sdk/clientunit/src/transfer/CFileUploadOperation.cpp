#include "CFileUploadOperation.h"

#include "CClient.h"
#include "CFileUploadManager.h"
#include "CTransferHandles.h"
#include "SdkLog.h"

namespace NWFileUpload {

int CFileUploadOperation::SetLinkID(uint32_t hStream, uint32_t dwLinkID) {
  ApplicationLayer::CClient* pClient = nullptr;
  uint32_t dwSlot = 0;
  if (NWTransfer::CTransferHandles::Find(hStream, ApplicationLayer::eMediaResourceFileUpload,
                                         pClient, dwSlot) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  CFileUpload* pObject = pClient->GetFileUploadManager().Get(dwSlot);
  if (pObject == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  if (int nResult = pObject->SetLinkID(dwLinkID)) {
    SDK_LOG_FAILED();
    return nResult;
  }
  return 0;
}

}  // namespace NWFileUpload
