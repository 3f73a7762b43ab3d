#include "CTransparentChannelOperation.h"

#include "CClient.h"
#include "CTransferHandles.h"
#include "CTransparentChannelManager.h"
#include "SdkLog.h"

namespace NWTransparentChannel {

int CTransparentChannelOperation::SetLinkID(uint32_t hChannel, uint32_t dwLinkID) {
  ApplicationLayer::CClient* pClient = nullptr;
  uint32_t dwSlot = 0;
  if (NWTransfer::CTransferHandles::Find(
          hChannel, ApplicationLayer::eMediaResourceTransparentChannel, pClient, dwSlot) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  CTransparentChannel* pObject = pClient->GetTransparentChannelManager().Get(dwSlot);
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

}  // namespace NWTransparentChannel
