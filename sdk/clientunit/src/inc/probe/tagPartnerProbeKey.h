#pragma once

// What ties a configuration reply to its request: the device's hardware address, the main and
// sub command and the request serial. Two keys match when all 12 bytes are equal.

#include <cstdint>
#include <cstring>

namespace ApplicationLayer {

struct tagPartnerProbeKey {
  uint8_t abyMac[6] = {};
  uint8_t byMainCommand = 0;
  uint8_t bySubCommand = 0;
  uint32_t dwSerial = 0;

  bool operator==(const tagPartnerProbeKey& other) const {
    return std::memcmp(abyMac, other.abyMac, sizeof abyMac) == 0 &&
           byMainCommand == other.byMainCommand && bySubCommand == other.bySubCommand &&
           dwSerial == other.dwSerial;
  }
};

}  // namespace ApplicationLayer
