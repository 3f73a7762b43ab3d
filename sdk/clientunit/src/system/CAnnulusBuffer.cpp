/*
 * Queues blocks of bytes, oldest first, in one ring of fixed size. Initialize makes the guard and
 * the storage; Push copies a block in behind the newest one, Front shows the oldest in place and
 * PopFront releases it. The block list, the free count and the storage are changed together under
 * m_guard, so the offsets that Push derives from the list fit the bytes in use.
 */
#include "CAnnulusBuffer.h"

#include <cstring>
#include <new>

#include "CGuard.h"
#include "SdkLog.h"

namespace CommonKit {

CAnnulusBuffer::~CAnnulusBuffer() { delete[] m_pStorage; }

int CAnnulusBuffer::InitializeGuard() {
  if (m_guard.create() != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CAnnulusBuffer::Initialize(uint32_t dwSize) {
  if (m_pStorage != nullptr) {
    SDK_LOG_NUMBER(m_dwCapacity);
    Uninitialize();
  }
  if (InitializeGuard() != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_guard.lock();
  // A size of 0 still gives a non-null pointer; each Push then fails, as no length fits into 0
  // free bytes.
  m_pStorage = new (std::nothrow) unsigned char[dwSize];
  if (m_pStorage == nullptr) {
    SDK_LOG_FAILED();
    m_guard.unlock();
    m_guard.destroy();
    return 1;
  }
  m_dwCapacity = dwSize;
  m_dwFree = dwSize;
  m_blocks.clear();
  m_guard.unlock();
  return 0;
}

int CAnnulusBuffer::Uninitialize() {
  // The inner scope ends before the destroy, because the guard's destructor still has to unlock
  // the mutex that destroy frees.
  if (m_pStorage == nullptr) return 1;
  {
    System::CGuard guard(m_guard);
    delete[] m_pStorage;
    m_pStorage = nullptr;
    m_dwCapacity = 0;
    m_dwFree = 0;
    m_blocks.clear();
  }
  m_guard.destroy();
  return 0;
}

int CAnnulusBuffer::Push(const void* pData, uint32_t dwLength) {
  if (!m_guard.IsCreated()) return 1;
  System::CGuard guard(m_guard);
  if (pData == nullptr || dwLength == 0 || m_dwFree < dwLength) return 1;

  // Offsets into the storage, in 64-bit arithmetic.
  uint64_t write = 0;
  if (!m_blocks.empty()) {
    const CBlock& newest = m_blocks.back();
    const uint64_t oldest = static_cast<uint64_t>(m_blocks.front().pPosition - m_pStorage);
    write = static_cast<uint64_t>(newest.pPosition - m_pStorage) + newest.dwLength +
            newest.dwExtraLength;
    // With capacity 100 and one block left at 40 to 79, write is 80. A push of 30 goes to offset
    // 0; a push of 50 fails although 60 bytes are free, since a block is not split.
    if (write + dwLength > m_dwCapacity) {
      // Not enough room before the end: the block starts again at the beginning, in front of the
      // oldest block.
      write = 0;
      if (oldest == 0) {
        SDK_LOG_FAILED();
        return 1;
      }
      if (oldest < dwLength) return 1;
    } else if (oldest >= write && oldest < write + dwLength) {
      return 1;
    }
  }
  unsigned char* pPosition = m_pStorage + write;
  std::memcpy(pPosition, pData, dwLength);
  m_blocks.push_back(CBlock{pPosition, dwLength, 0});
  m_dwFree -= dwLength;
  return 0;
}

// The pointer leads into the storage, not to a copy: its bytes may be overwritten by a Push once
// PopFront or Clear has released the block.
int CAnnulusBuffer::Front(unsigned char*& pPosition, uint32_t& dwLength,
                          uint32_t& dwExtraLength) {
  if (!m_guard.IsCreated()) return 1;
  System::CGuard guard(m_guard);
  if (m_blocks.empty()) return 1;
  const CBlock& oldest = m_blocks.front();
  pPosition = oldest.pPosition;
  dwLength = oldest.dwLength;
  dwExtraLength = oldest.dwExtraLength;
  return 0;
}

int CAnnulusBuffer::PopFront() {
  if (!m_guard.IsCreated()) return 1;
  System::CGuard guard(m_guard);
  if (m_blocks.empty()) return 1;
  m_dwFree += m_blocks.front().dwLength + m_blocks.front().dwExtraLength;
  m_blocks.pop_front();
  return 0;
}

int CAnnulusBuffer::Clear() {
  if (!m_guard.IsCreated()) return 1;
  System::CGuard guard(m_guard);
  m_blocks.clear();
  m_dwFree = m_dwCapacity;
  return 0;
}

uint32_t CAnnulusBuffer::GetCapacity() {
  if (!m_guard.IsCreated()) return 0;
  System::CGuard guard(m_guard);
  return m_dwCapacity;
}

uint32_t CAnnulusBuffer::GetFree() {
  if (!m_guard.IsCreated()) return 0;
  System::CGuard guard(m_guard);
  return m_dwFree;
}

uint32_t CAnnulusBuffer::GetCount() {
  if (!m_guard.IsCreated()) return 0;
  System::CGuard guard(m_guard);
  return static_cast<uint32_t>(m_blocks.size());
}

}  // namespace CommonKit
