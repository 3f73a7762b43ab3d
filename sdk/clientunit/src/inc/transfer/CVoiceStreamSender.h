#pragma once

// The sender of a voice session: at most 24,576 bytes of audio wait for the network.

#include "CMediaBlockSender.h"

namespace ApplicationLayer {

class CVoiceStreamSender : public NWTransfer::CMediaBlockSender {
 public:
  static constexpr uint32_t kRingBytes = 24576;
  CVoiceStreamSender() : CMediaBlockSender(kRingBytes, "CVoiceStreamSender Stop Already\n") {}
};

}  // namespace ApplicationLayer
