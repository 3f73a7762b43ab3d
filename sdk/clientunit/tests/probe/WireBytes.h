#pragma once

// Builds expected datagrams byte by byte from the wire tables (numbers most significant byte first
// unless made with bLeastSignificantFirst, NUL-padded fixed texts), independently of the classes
// under test.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class CWireBytes {
 public:
  explicit CWireBytes(bool bLeastSignificantFirst = false)
      : m_bLeastSignificantFirst(bLeastSignificantFirst) {}

  CWireBytes& U8(uint8_t value) {
    m_vecBytes.push_back(value);
    return *this;
  }
  CWireBytes& U16(uint16_t value) {
    const uint8_t byHigh = static_cast<uint8_t>(value >> 8);
    const uint8_t byLow = static_cast<uint8_t>(value);
    return m_bLeastSignificantFirst ? U8(byLow).U8(byHigh) : U8(byHigh).U8(byLow);
  }
  CWireBytes& U32(uint32_t value) {
    const uint16_t wHigh = static_cast<uint16_t>(value >> 16);
    const uint16_t wLow = static_cast<uint16_t>(value);
    return m_bLeastSignificantFirst ? U16(wLow).U16(wHigh) : U16(wHigh).U16(wLow);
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
  bool m_bLeastSignificantFirst;
  std::vector<uint8_t> m_vecBytes;
};
