#pragma once

// A transfer for the receive state machine that hands out scripted TCP segments: each receive
// takes at most what it asks for from the first segment still holding bytes, as recv does on a
// stream socket. It records every request (stream position and size asked), so that a test can
// check that no receive reaches into the next message.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

class CScriptedTransfer {
 public:
  struct tagAsk {
    uint64_t qwPosition;
    uint32_t dwSize;
  };

  // Bytes that arrive as one segment.
  void Arrive(const std::vector<uint8_t>& segment) {
    if (!segment.empty()) m_segments.push_back(segment);
  }
  // The same bytes cut into segments of at most segmentSize bytes.
  void ArriveInSegments(const std::vector<uint8_t>& bytes, std::size_t segmentSize) {
    for (std::size_t i = 0; i < bytes.size(); i += segmentSize) {
      std::size_t end = std::min(bytes.size(), i + segmentSize);
      Arrive(std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(end)));
    }
  }
  // The peer closes once the segments are taken.
  void Close() { m_bClosed = true; }
  // The next receive fails as a socket error would.
  void FailNext() { m_bFailNext = true; }

  int Receive(uint32_t& dwSize, void* pBuffer) {
    m_asks.push_back({m_qwPosition, dwSize});
    if (m_bFailNext) {
      m_bFailNext = false;
      return 1;
    }
    if (m_segments.empty()) {
      // Nothing left: a closed peer reads as 0 bytes; an open one would not be readable, so a
      // receiver that asks anyway is wrong.
      if (!m_bClosed) m_bAskedWithoutData = true;
      dwSize = 0;
      return m_bClosed ? 0 : 1;
    }
    std::vector<uint8_t>& front = m_segments.front();
    std::size_t count = std::min<std::size_t>(dwSize, front.size() - m_frontOffset);
    std::memcpy(pBuffer, front.data() + m_frontOffset, count);
    m_frontOffset += count;
    if (m_frontOffset == front.size()) {
      m_segments.pop_front();
      m_frontOffset = 0;
    }
    m_qwPosition += count;
    dwSize = static_cast<uint32_t>(count);
    return 0;
  }

  const std::vector<tagAsk>& Asks() const { return m_asks; }
  uint64_t Position() const { return m_qwPosition; }
  bool HasData() const { return !m_segments.empty(); }
  bool AskedWithoutData() const { return m_bAskedWithoutData; }

 private:
  std::deque<std::vector<uint8_t>> m_segments;
  std::size_t m_frontOffset = 0;
  uint64_t m_qwPosition = 0;
  bool m_bClosed = false;
  bool m_bFailNext = false;
  bool m_bAskedWithoutData = false;
  std::vector<tagAsk> m_asks;
};
