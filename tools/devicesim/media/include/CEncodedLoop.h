#pragma once

// One encoded video loop: the H.264 access units of a run of frames, frame 0 and every key-frame
// interval after it an IDR picture with SPS and PPS in front, so that the loop can be replayed end
// to start for ever. Immutable once built, shared between threads through std::shared_ptr.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "VideoLoopKey.h"

namespace DeviceSimMedia {

class CEncodedLoop {
 public:
  // vecFrameOffsets holds one entry per frame and a last one equal to vecBytes.size();
  // vecKeyFrames one entry (0 or 1) per frame.
  CEncodedLoop(const VideoLoopKey& key, std::vector<uint8_t> vecBytes,
               std::vector<uint32_t> vecFrameOffsets, std::vector<uint8_t> vecKeyFrames);

  const VideoLoopKey& Key() const { return m_key; }
  uint32_t FrameCount() const { return static_cast<uint32_t>(m_vecKeyFrames.size()); }
  // dwFrame below FrameCount().
  std::span<const uint8_t> Payload(uint32_t dwFrame) const {
    return {m_vecBytes.data() + m_vecFrameOffsets[dwFrame],
            m_vecFrameOffsets[dwFrame + 1] - m_vecFrameOffsets[dwFrame]};
  }
  bool IsKeyFrame(uint32_t dwFrame) const { return m_vecKeyFrames[dwFrame] != 0; }
  // Payload bytes of frames 0 .. dwFrame-1; dwFrame up to FrameCount().
  uint64_t PayloadBytesBefore(uint32_t dwFrame) const { return m_vecFrameOffsets[dwFrame]; }
  uint64_t TotalPayloadBytes() const { return m_vecBytes.size(); }
  // What the loop holds in memory, for the cache's budget.
  std::size_t MemoryBytes() const;

 private:
  VideoLoopKey m_key;
  std::vector<uint8_t> m_vecBytes;
  std::vector<uint32_t> m_vecFrameOffsets;
  std::vector<uint8_t> m_vecKeyFrames;
};

}  // namespace DeviceSimMedia
