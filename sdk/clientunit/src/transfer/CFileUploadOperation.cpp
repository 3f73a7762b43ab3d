#include "CFileUploadOperation.h"

#include "CClient.h"
#include "CFileUploadManager.h"
#include "CTransferHandles.h"

namespace NWFileUpload {

int CFileUploadOperation::SetLinkID(uint32_t hStream, uint32_t dwLinkID) {
  return NWTransfer::CTransferHandles::SetLinkID(
      hStream, ApplicationLayer::eMediaResourceFileUpload, dwLinkID,
      [](ApplicationLayer::CClient& cClient, uint32_t dwSlot) {
        return cClient.GetFileUploadManager().Get(dwSlot);
      });
}

}  // namespace NWFileUpload
