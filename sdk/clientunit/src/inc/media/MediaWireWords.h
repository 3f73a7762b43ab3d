#pragma once

// Big-endian words of a media message read in place. The receive path reads its fixed headers
// and the live descriptor with these instead of a serialiser pass per field; the caller has
// checked that the bytes lie inside the message.

#include <cstdint>

namespace NWCommunicationEngine {

inline uint32_t LoadMediaWord(const uint8_t* pby) {
  return (static_cast<uint32_t>(pby[0]) << 24) | (static_cast<uint32_t>(pby[1]) << 16) |
         (static_cast<uint32_t>(pby[2]) << 8) | pby[3];
}

inline uint16_t LoadMediaHalfWord(const uint8_t* pby) {
  return static_cast<uint16_t>((pby[0] << 8) | pby[1]);
}

}  // namespace NWCommunicationEngine
