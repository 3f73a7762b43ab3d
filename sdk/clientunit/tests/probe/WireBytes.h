#pragma once

// Builds expected datagrams byte by byte from the wire tables (big-endian numbers, NUL-padded
// fixed texts), independently of the classes under test.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class CWireBytes {
 public:
  CWireBytes& U8(uint8_t value) {
    m_vecBytes.push_back(value);
    return *this;
  }
  CWireBytes& U16(uint16_t value) {
    return U8(static_cast<uint8_t>(value >> 8)).U8(static_cast<uint8_t>(value));
  }
  CWireBytes& U32(uint32_t value) {
    return U16(static_cast<uint16_t>(value >> 16)).U16(static_cast<uint16_t>(value));
  }
  // The text, then zeros up to the field's width.
  CWireBytes& Text(const std::string& text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) U8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    return *this;
  }
  CWireBytes& Bytes(std::initializer_list<uint8_t> bytes) {
    for (uint8_t value : bytes) U8(value);
    return *this;
  }
  CWireBytes& Zero(std::size_t count) {
    m_vecBytes.insert(m_vecBytes.end(), count, 0);
    return *this;
  }
  CWireBytes& Append(const std::vector<uint8_t>& bytes) {
    m_vecBytes.insert(m_vecBytes.end(), bytes.begin(), bytes.end());
    return *this;
  }
  std::size_t Size() const { return m_vecBytes.size(); }
  const std::vector<uint8_t>& Get() const { return m_vecBytes; }

 private:
  std::vector<uint8_t> m_vecBytes;
};
