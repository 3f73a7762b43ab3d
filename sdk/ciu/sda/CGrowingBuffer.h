#pragma once

// A byte buffer that starts small and grows on demand up to a limit its owner gives, keeping the
// bytes in use: the parser's input buffer and the AVI write buffer hold at most 1,024,000 and
// 2 MiB, while most streams need a small part of that.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace SDA {

class CGrowingBuffer {
 public:
  // The first nBytes (bad_alloc when there is no memory for them).
  explicit CGrowingBuffer(std::size_t nBytes)
      : m_nAllocated(nBytes), m_pbyData(std::make_unique_for_overwrite<uint8_t[]>(nBytes)) {}

  uint8_t* Data() { return m_pbyData.get(); }

  // Room for nBytes, at most nLimit, with the first nKept bytes kept: false when nBytes is
  // beyond the limit or there is no memory for it (the buffer is then as it was). The size
  // doubles, so that a large frame arriving in small pieces moves the kept bytes a few times only.
  bool Reserve(std::size_t nBytes, std::size_t nKept, std::size_t nLimit) {
    if (nBytes <= m_nAllocated) return true;
    if (nBytes > nLimit) return false;
    std::size_t nSize = std::max<std::size_t>(m_nAllocated, 1);
    while (nSize < nBytes) nSize *= 2;
    nSize = std::min(nSize, nLimit);
    std::unique_ptr<uint8_t[]> pbyLarger(new (std::nothrow) uint8_t[nSize]);
    if (pbyLarger == nullptr) return false;
    if (nKept > 0) std::memcpy(pbyLarger.get(), m_pbyData.get(), std::min(nKept, m_nAllocated));
    m_pbyData = std::move(pbyLarger);
    m_nAllocated = nSize;
    return true;
  }

 private:
  std::size_t m_nAllocated;
  // Not cleared: the owner reads only the bytes it wrote.
  std::unique_ptr<uint8_t[]> m_pbyData;
};

}  // namespace SDA
