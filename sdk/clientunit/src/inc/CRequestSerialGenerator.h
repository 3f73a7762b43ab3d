#pragma once

// The draws behind the request serials of one command session: numbers from 0 to 32767 from a
// generator of the session's own, seeded once from the system's random source. (A generator
// re-seeded from the millisecond tick repeats itself for two requests of the same millisecond,
// and the C library's shared generator has another range.) ToSerial maps a draw onto the even
// serials 2 to 32768: 0 becomes 1, then an odd number goes up by one.
//
// Used under the session lock. Next is virtual so that a test can force a chosen draw.

#include <cstdint>

namespace NWCommunicationEngine {

class CRequestSerialGenerator {
 public:
  static constexpr uint32_t kDrawCount = 32768;
  static constexpr uint32_t kFirstSerial = 2;
  static constexpr uint32_t kLastSerial = 32768;

  CRequestSerialGenerator();
  virtual ~CRequestSerialGenerator() = default;

  // The next draw, 0 to 32767.
  virtual uint32_t Next();

  static uint32_t ToSerial(uint32_t dwDraw) {
    dwDraw &= kDrawCount - 1;
    if (dwDraw == 0) dwDraw = 1;
    if ((dwDraw & 1u) != 0) ++dwDraw;
    return dwDraw;
  }

 private:
  uint64_t m_qwState;
};

}  // namespace NWCommunicationEngine
