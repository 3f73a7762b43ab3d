#pragma once

// The descriptor of a transparent channel (item kind, second word) on the media connection: type id 6, the
// 8-byte layout of CMediaPacketCommandDepict.

#include "CMediaPacketCommandDepict.h"

namespace NWTransparentChannel {

class CMediaPacketTransparentChannelDepict : public NWCommunicationEngine::CMediaPacketCommandDepict {
 public:
  static constexpr uint32_t kTypeID = 6;
  CMediaPacketTransparentChannelDepict() : CMediaPacketCommandDepict(kTypeID) {}
  ~CMediaPacketTransparentChannelDepict() override = default;
};

}  // namespace NWTransparentChannel
