#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace MP4Play {

// Pixel buffers of one port's shown pictures. A buffer travels to the video surface and comes back
// through Release on whichever thread the surface drops it, so a port that shows 25 pictures a
// second reuses a few buffers instead of mapping and unmapping megabytes each time. The pool
// lives as long as its last buffer.
class CPictureBufferPool : public std::enable_shared_from_this<CPictureBufferPool> {
 public:
  struct tagBuffer {
    uint8_t* pData = nullptr;  // 64-byte aligned (av_malloc), as the scalers' vector code wants
    std::size_t size = 0;
    std::shared_ptr<CPictureBufferPool> pPool;  // set while the buffer is out of the pool
    ~tagBuffer();
  };

  static std::shared_ptr<CPictureBufferPool> Create();

  // A buffer of at least `size` bytes, or null when memory is short.
  tagBuffer* Acquire(std::size_t size);
  // The release function of VideoSurfaceFrame: gives the buffer back (or frees it).
  static void Release(void* pOpaque);
  // Frees the buffers kept for reuse.
  void Trim();

 private:
  CPictureBufferPool() = default;
  void GiveBack(tagBuffer* pBuffer);

  static constexpr std::size_t kKeptBuffers = 4;
  std::mutex m_mutex;
  std::vector<std::unique_ptr<tagBuffer>> m_free;
};

}  // namespace MP4Play
