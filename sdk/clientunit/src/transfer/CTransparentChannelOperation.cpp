#include "CTransparentChannelOperation.h"

#include "CClient.h"
#include "CTransferHandles.h"
#include "CTransparentChannelManager.h"

namespace NWTransparentChannel {

int CTransparentChannelOperation::SetLinkID(uint32_t hChannel, uint32_t dwLinkID) {
  return NWTransfer::CTransferHandles::SetLinkID(
      hChannel, ApplicationLayer::eMediaResourceTransparentChannel, dwLinkID,
      [](ApplicationLayer::CClient& cClient, uint32_t dwSlot) {
        return cClient.GetTransparentChannelManager().Get(dwSlot);
      });
}

}  // namespace NWTransparentChannel
