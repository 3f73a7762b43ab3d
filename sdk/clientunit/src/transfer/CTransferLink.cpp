#include "CTransferLink.h"

#include "SdkLog.h"

namespace NWTransfer {

// This build has no media connection yet: every transfer that needs one fails at Acquire.
class CTransferLink::CImplementation {};

CTransferLink::CTransferLink() = default;
CTransferLink::~CTransferLink() = default;

int CTransferLink::Acquire(ApplicationLayer::CClient&) {
  SDK_LOG_FAILED();
  return 8;
}

int CTransferLink::Start(uint32_t, uint32_t, ITransferLinkReceiver*) { return 1; }

int CTransferLink::SendWords(uint32_t, uint32_t, const uint8_t*, uint32_t) { return 1; }

int CTransferLink::SendStream(const tagStreamDepictWords&, const uint8_t*, uint32_t) { return 1; }

int CTransferLink::Stop() { return 0; }

int CTransferLink::Release() { return 0; }

}  // namespace NWTransfer
