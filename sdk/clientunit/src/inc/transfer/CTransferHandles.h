#pragma once

// The stream handles of the transfers: an entry of the library's stream handle table whose word
// 0 is the transfer's kind, word 1 the owning user handle and word 7 the transfer's slot in its
// client's table.

#include <cstdint>

#include "SdkLog.h"
#include "tagMediaResource.h"

namespace ApplicationLayer {
class CClient;
}

namespace NWTransfer {

class CTransferHandles {
 public:
  // Takes an entry for a transfer and records it with its client. 0; 1 when the table is full.
  static int Open(ApplicationLayer::CClient& cClient, uint32_t dwKind, uint32_t hUser,
                  uint32_t dwSlot, uint32_t& hStream);
  // Frees the entry and the client's copy of it.
  static void Close(ApplicationLayer::CClient* pClient, uint32_t hStream);
  // The client and slot of a handle in use of the given kind. 0; 1 when the handle is not in use
  // or of another kind; 2 when its client is gone.
  static int Find(uint32_t hStream, uint32_t dwKind, ApplicationLayer::CClient*& pClient,
                  uint32_t& dwSlot);

  // The link id of the transfer a handle of the kind names, for the shared link id export: 1
  // when the handle names no such transfer or its client is gone, 3 when its slot holds no
  // object, otherwise the result of the transfer's own SetLinkID. fnObject gives the object of a
  // slot in the client's table of the kind, or null.
  template <typename TObjectOf>
  static int SetLinkID(uint32_t hStream, uint32_t dwKind, uint32_t dwLinkID,
                       TObjectOf fnObject) {
    ApplicationLayer::CClient* pClient = nullptr;
    uint32_t dwSlot = 0;
    if (Find(hStream, dwKind, pClient, dwSlot) != 0) {
      SDK_LOG_FAILED();
      return 1;
    }
    auto* pObject = fnObject(*pClient, dwSlot);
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
};

}  // namespace NWTransfer
