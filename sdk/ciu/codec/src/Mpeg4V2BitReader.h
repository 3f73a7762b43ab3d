#pragma once

// The bit reader of the second MPEG-4 decoder: bytes in stream order, read most significant bit
// first. It reads only the picture's stated length; every bit past it reads 0, so a stream that
// ends early (or whose codes run on) never reads the caller's memory beyond the picture.

#include <cstdint>
#include <cstring>

class CMpeg4V2BitReader {
 public:
  // pData holds `length` bytes; reading starts `bitPosition` bits in.
  CMpeg4V2BitReader(const uint8_t* pData, uint32_t length, uint64_t bitPosition)
      : m_pData(pData), m_length(length), m_position(bitPosition) {}

  // The next 32 bits, the first in bit 31.
  uint32_t Peek32() const {
    uint64_t byte = m_position >> 3;
    uint64_t window;
    if (byte + 8 <= m_length) {
      std::memcpy(&window, m_pData + byte, 8);
      window = __builtin_bswap64(window);
    } else if (byte >= m_length) {
      return 0;
    } else {
      window = 0;
      for (uint64_t i = 0; i < 8; ++i) {
        window = (window << 8) | (byte + i < m_length ? m_pData[byte + i] : 0u);
      }
    }
    return static_cast<uint32_t>((window << (m_position & 7)) >> 32);
  }

  // The next n bits (1 to 32), right-aligned.
  uint32_t Peek(int n) const { return Peek32() >> (32 - n); }

  void Skip(int n) { m_position += static_cast<uint64_t>(n); }

  uint32_t Read(int n) {
    uint32_t value = Peek(n);
    Skip(n);
    return value;
  }

  uint64_t Position() const { return m_position; }

 private:
  const uint8_t* m_pData;
  uint64_t m_length;
  uint64_t m_position;
};
