#pragma once

// Where a worker thread or its controller last was: a phase value and the source line of the
// place. Written by the thread it describes and read by the debug console on another thread, so
// both halves are stored together in one atomic word.

#include <atomic>
#include <cstdint>

namespace System {

class CTracePoint {
 public:
  CTracePoint() = default;
  CTracePoint(uint16_t wValue, uint16_t wLine) : m_dwPacked(Pack(wValue, wLine)) {}

  void Set(uint32_t dwValue, uint32_t dwLine) {
    // Only the low 16 bits of each are kept (a socket number is shown by its low half).
    m_dwPacked.store(Pack(static_cast<uint16_t>(dwValue), static_cast<uint16_t>(dwLine)),
                     std::memory_order_relaxed);
  }
  void Get(uint16_t& wValue, uint16_t& wLine) const {
    uint32_t dwPacked = m_dwPacked.load(std::memory_order_relaxed);
    wValue = static_cast<uint16_t>(dwPacked >> 16);
    wLine = static_cast<uint16_t>(dwPacked & 0xFFFFu);
  }
  uint16_t GetValue() const {
    return static_cast<uint16_t>(m_dwPacked.load(std::memory_order_relaxed) >> 16);
  }
  uint16_t GetLine() const {
    return static_cast<uint16_t>(m_dwPacked.load(std::memory_order_relaxed) & 0xFFFFu);
  }

 private:
  static constexpr uint32_t Pack(uint16_t wValue, uint16_t wLine) {
    return (static_cast<uint32_t>(wValue) << 16) | wLine;
  }

  std::atomic<uint32_t> m_dwPacked{0};
};

}  // namespace System
