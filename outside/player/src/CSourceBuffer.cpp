#include "CSourceBuffer.h"

#include <algorithm>
#include <cstring>

namespace MP4Play {

bool CSourceBuffer::Append(const uint8_t* pData, std::size_t size) {
  const std::size_t held = Size();
  if (size > m_capacity || held > m_capacity - size) return false;
  const std::size_t needed = held + size;
  if (m_readOffset > 0 && (m_bytes.size() + size > m_bytes.capacity() || m_readOffset >= held)) {
    // Move the unread bytes to the front instead of growing: parsed bytes are never read again.
    std::memmove(m_bytes.data(), m_bytes.data() + m_readOffset, held);
    m_bytes.resize(held);
    m_readOffset = 0;
  }
  if (m_bytes.size() + size > m_bytes.capacity()) {
    m_bytes.reserve(std::min(m_capacity, std::max(needed, m_bytes.capacity() * 2)));
  }
  m_bytes.insert(m_bytes.end(), pData, pData + size);
  return true;
}

void CSourceBuffer::Consume(std::size_t size) {
  m_readOffset += std::min(size, Size());
  if (m_readOffset == m_bytes.size()) Clear();
}

void CSourceBuffer::Clear() {
  m_bytes.clear();
  m_readOffset = 0;
}

}  // namespace MP4Play
