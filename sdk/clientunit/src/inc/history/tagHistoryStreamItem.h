#pragma once

// One recorded item as a playback's media connection hands it over: the descriptor's fields (the
// item's channel, frame time, frame type and the three trailing words, of which the first is the
// stream flag) and the item's bytes, valid only during the call.

#include <cstdint>

#include "ClientApiTypes.h"

namespace StreamPacket {

struct tagHistoryStreamItem {
  uint32_t dwChannel = 0;
  HistoryStreamTime stFrameTime{};
  uint32_t dwFrameType = 0;
  uint32_t adwTrailing[3] = {};
  const uint8_t* pbyData = nullptr;
  uint32_t dwLength = 0;
};

}  // namespace StreamPacket
