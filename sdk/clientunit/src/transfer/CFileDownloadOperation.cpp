#include "CFileDownloadOperation.h"

#include "CClient.h"
#include "CFileDownloadManager.h"
#include "CTransferHandles.h"

namespace NWFileDownload {

int CFileDownloadOperation::SetLinkID(uint32_t hStream, uint32_t dwLinkID) {
  return NWTransfer::CTransferHandles::SetLinkID(
      hStream, ApplicationLayer::eMediaResourceFileDownload, dwLinkID,
      [](ApplicationLayer::CClient& cClient, uint32_t dwSlot) {
        return cClient.GetFileDownloadManager().Get(dwSlot);
      });
}

}  // namespace NWFileDownload
