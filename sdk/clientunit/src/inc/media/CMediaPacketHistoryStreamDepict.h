#pragma once

// The descriptor of the history stream (channel, unused, time, frame type, stream flag and two words) on the media connection: type id 9, the 44-byte layout of
// CMediaPacketTimedDepict.

#include "CMediaPacketTimedDepict.h"

namespace NWRealStream {

class CMediaPacketHistoryStreamDepict : public CMediaPacketTimedDepict {
 public:
  static constexpr uint32_t kTypeID = 9;
  CMediaPacketHistoryStreamDepict() : CMediaPacketTimedDepict(kTypeID) {}
  ~CMediaPacketHistoryStreamDepict() override = default;
};

}  // namespace NWRealStream
