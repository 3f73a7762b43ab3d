#pragma once

// The sender of a stream transfer: at most 1,048,576 bytes of media wait for the network.

#include "CMediaBlockSender.h"

namespace ApplicationLayer {

class CStreamTransferSender : public NWTransfer::CMediaBlockSender {
 public:
  static constexpr uint32_t kRingBytes = 1048576;
  CStreamTransferSender() : CMediaBlockSender(kRingBytes, "CStreamTransferSender Stop Already\n") {}
};

}  // namespace ApplicationLayer
