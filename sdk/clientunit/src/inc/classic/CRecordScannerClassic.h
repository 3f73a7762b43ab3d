#pragma once

// The bytes of a raw classic media connection gathered into records that begin with a 4-byte
// marker: what the upload's acknowledgements and the transparent channel's records have in
// common. Bytes before a marker are dropped, an incomplete record waits at the start for the
// rest, and no more than a bound is ever held (a peer that never completes a record cannot make
// the buffer grow).
//
//   scanner.Append(pbyData, dwLength);
//   while (scanner.Seek(fnIsMarker) && scanner.Size() >= kHead) {
//     ... scanner.Data() ... scanner.Consume(dwRecordBytes);
//   }

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace ApplicationLayer {

class CRecordScannerClassic {
 public:
  explicit CRecordScannerClassic(uint32_t dwMaxHeld) : m_dwMaxHeld(dwMaxHeld) {}

  // Appends the bytes; what lies beyond the bound (the oldest first) is dropped.
  void Append(const uint8_t* pbyData, uint32_t dwLength) {
    if (pbyData == nullptr || dwLength == 0) return;
    m_vecBytes.insert(m_vecBytes.end(), pbyData, pbyData + dwLength);
    if (m_vecBytes.size() > m_dwMaxHeld)
      m_vecBytes.erase(m_vecBytes.begin(), m_vecBytes.end() - m_dwMaxHeld);
  }
  // Drops the bytes before the first place where fnIsMarker(bytes, 4) holds; true when such a
  // place is at the start now. Without one, only the last three bytes (a marker's beginning)
  // stay. dwDropped counts what went.
  bool Seek(const std::function<bool(const uint8_t*)>& fnIsMarker, uint32_t& dwDropped) {
    dwDropped = 0;
    std::size_t at = 0;
    for (; at + 4 <= m_vecBytes.size(); ++at) {
      if (fnIsMarker(m_vecBytes.data() + at)) break;
    }
    if (at + 4 > m_vecBytes.size()) at = m_vecBytes.size() > 3 ? m_vecBytes.size() - 3 : 0;
    dwDropped = static_cast<uint32_t>(at);
    Consume(static_cast<uint32_t>(at));
    return m_vecBytes.size() >= 4 && fnIsMarker(m_vecBytes.data());
  }
  void Consume(uint32_t dwBytes) {
    if (dwBytes >= m_vecBytes.size()) {
      m_vecBytes.clear();
      return;
    }
    m_vecBytes.erase(m_vecBytes.begin(), m_vecBytes.begin() + dwBytes);
  }
  const uint8_t* Data() const { return m_vecBytes.data(); }
  uint32_t Size() const { return static_cast<uint32_t>(m_vecBytes.size()); }
  void Clear() { m_vecBytes.clear(); }

  static uint32_t ReadWord(const uint8_t* pby) {
    return static_cast<uint32_t>(pby[0]) | (static_cast<uint32_t>(pby[1]) << 8) |
           (static_cast<uint32_t>(pby[2]) << 16) | (static_cast<uint32_t>(pby[3]) << 24);
  }
  static uint16_t ReadHalf(const uint8_t* pby) {
    return static_cast<uint16_t>(pby[0] | (pby[1] << 8));
  }

 private:
  const uint32_t m_dwMaxHeld;
  std::vector<uint8_t> m_vecBytes;
};

}  // namespace ApplicationLayer
