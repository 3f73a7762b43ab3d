#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace MP4Play {

// The source buffer of a stream port: the bytes given to MP4Play_InputData and not yet parsed,
// as one contiguous run, never more than the capacity the port was opened with. Memory grows with
// the bytes held, so a port opened with a large capacity costs little while it holds little.
// Not thread-safe: the port guards it.
class CSourceBuffer {
 public:
  explicit CSourceBuffer(std::size_t capacity) : m_capacity(capacity) {}

  // Appends the whole block, or nothing when it does not fit into the free part.
  bool Append(const uint8_t* pData, std::size_t size);
  void Consume(std::size_t size);
  void Clear();

  const uint8_t* Data() const { return m_bytes.data() + m_readOffset; }
  std::size_t Size() const { return m_bytes.size() - m_readOffset; }
  std::size_t Capacity() const { return m_capacity; }

 private:
  std::vector<uint8_t> m_bytes;
  std::size_t m_readOffset = 0;
  std::size_t m_capacity;
};

}  // namespace MP4Play
