#include "CEncodedLoop.h"

#include <utility>

namespace DeviceSimMedia {

CEncodedLoop::CEncodedLoop(const VideoLoopKey& key, std::vector<uint8_t> vecBytes,
                           std::vector<uint32_t> vecFrameOffsets, std::vector<uint8_t> vecKeyFrames)
    : m_key(key),
      m_vecBytes(std::move(vecBytes)),
      m_vecFrameOffsets(std::move(vecFrameOffsets)),
      m_vecKeyFrames(std::move(vecKeyFrames)) {}

std::size_t CEncodedLoop::MemoryBytes() const {
  return sizeof(*this) + m_vecBytes.capacity() + m_vecFrameOffsets.capacity() * sizeof(uint32_t) +
         m_vecKeyFrames.capacity();
}

}  // namespace DeviceSimMedia
