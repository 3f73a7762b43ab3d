#pragma once

// The descriptor of the stream transfer on the media connection: type id 10, the 44-byte layout of
// CMediaPacketTimedDepict.

#include "CMediaPacketTimedDepict.h"

namespace NWRealStream {

class CMediaPacketStreamTransferDepict : public CMediaPacketTimedDepict {
 public:
  static constexpr uint32_t kTypeID = 10;
  CMediaPacketStreamTransferDepict() : CMediaPacketTimedDepict(kTypeID) {}
  ~CMediaPacketStreamTransferDepict() override = default;
};

}  // namespace NWRealStream
