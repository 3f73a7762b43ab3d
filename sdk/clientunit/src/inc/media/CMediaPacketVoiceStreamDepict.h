#pragma once

// The descriptor of the voice stream on the media connection: type id 3, the 44-byte layout of
// CMediaPacketTimedDepict.

#include "CMediaPacketTimedDepict.h"

namespace NWRealStream {

class CMediaPacketVoiceStreamDepict : public CMediaPacketTimedDepict {
 public:
  static constexpr uint32_t kTypeID = 3;
  CMediaPacketVoiceStreamDepict() : CMediaPacketTimedDepict(kTypeID) {}
  ~CMediaPacketVoiceStreamDepict() override = default;
};

}  // namespace NWRealStream
