#pragma once

// What a transfer's media connection hands to the transfer that owns it, on the connection's
// select-loop thread: each received item with the two words of its descriptor (the 8-byte
// descriptors of uploads, downloads, transparent channels and logos; 0 for the 44-byte voice and
// stream transfer descriptors, which are not passed on) and its data, valid only during the call;
// and, once, the loss of the connection. Neither may stop the connection it is called from.

#include <cstdint>

#include "ClientApiTypes.h"

namespace NWTransfer {

class ITransferLinkReceiver {
 public:
  virtual ~ITransferLinkReceiver() = default;
  virtual int ReceiveTransferItem(uint32_t dwCommand, uint32_t dwSecondWord,
                                  const MediaDataBlock& stBlock) = 0;
  virtual int TransferDisconnect() = 0;
};

}  // namespace NWTransfer
