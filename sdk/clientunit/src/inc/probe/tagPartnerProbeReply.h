#pragma once

// A configuration reply as the reply processes hand it to the waiting request: the decoded record
// in the caller's memory form (248, 312 or 1776 bytes) and the extended header's fields. About
// 64 KiB; kept on the heap.

#include <cstdint>

namespace ApplicationLayer {

struct tagPartnerProbeReply {
  static constexpr uint32_t kDataCapacity = 65534;

  uint8_t abyData[kDataCapacity] = {};
  uint16_t wDataLength = 0;
  uint32_t dwWord = 0;  // the extended header's u16 word, widened
  uint32_t dwValue = 0;
  uint32_t dwSerial = 0;
  uint32_t dwResult = 0;  // 0, or the device's own error code
};

}  // namespace ApplicationLayer
