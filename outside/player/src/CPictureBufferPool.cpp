#include "CPictureBufferPool.h"

extern "C" {
#include <libavutil/mem.h>
}

namespace MP4Play {

CPictureBufferPool::tagBuffer::~tagBuffer() { av_free(pData); }

std::shared_ptr<CPictureBufferPool> CPictureBufferPool::Create() {
  return std::shared_ptr<CPictureBufferPool>(new CPictureBufferPool());
}

CPictureBufferPool::tagBuffer* CPictureBufferPool::Acquire(std::size_t size) {
  std::unique_ptr<tagBuffer> buffer;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_free.begin(); it != m_free.end(); ++it) {
      if ((*it)->size >= size && (*it)->size <= size + size / 4) {
        buffer = std::move(*it);
        m_free.erase(it);
        break;
      }
    }
  }
  if (buffer == nullptr) {
    buffer = std::make_unique<tagBuffer>();
    buffer->pData = static_cast<uint8_t*>(av_malloc(size));
    if (buffer->pData == nullptr) return nullptr;
    buffer->size = size;
  }
  buffer->pPool = shared_from_this();
  return buffer.release();
}

void CPictureBufferPool::Release(void* pOpaque) {
  auto* pBuffer = static_cast<tagBuffer*>(pOpaque);
  if (pBuffer == nullptr) return;
  // The buffer's reference keeps the pool alive until GiveBack has returned.
  std::shared_ptr<CPictureBufferPool> pPool = std::move(pBuffer->pPool);
  if (pPool == nullptr) {
    delete pBuffer;
    return;
  }
  pPool->GiveBack(pBuffer);
}

void CPictureBufferPool::GiveBack(tagBuffer* pBuffer) {
  std::unique_ptr<tagBuffer> buffer(pBuffer);
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_free.size() < kKeptBuffers) m_free.push_back(std::move(buffer));
}

void CPictureBufferPool::Trim() {
  std::vector<std::unique_ptr<tagBuffer>> freed;
  std::lock_guard<std::mutex> lock(m_mutex);
  freed.swap(m_free);
}

}  // namespace MP4Play
