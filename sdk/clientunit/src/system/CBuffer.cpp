/*
 * Owns one heap block and its size, and copies bytes in and out of it with bounds checks. Create
 * and Attach replace the block held, Destroy releases it, and a failed Create leaves the buffer
 * empty. Results are 0 for success and 1 for failure.
 */
#include "CBuffer.h"

#include <cstring>
#include <new>

#include "SdkLog.h"

CBuffer::~CBuffer() { delete[] m_pData; }

int CBuffer::Create(uint32_t dwSize) {
  // A block held before is freed rather than leaked.
  delete[] m_pData;
  m_pData = new (std::nothrow) unsigned char[dwSize];
  m_dwReserved = 0;
  if (m_pData == nullptr) {
    m_dwSize = 0;
    SDK_LOG_FAILED();
    return 1;
  }
  m_dwSize = dwSize;
  return 0;
}

int CBuffer::Recreate(uint32_t dwSize) {
  Destroy();
  return Create(dwSize);
}

int CBuffer::Clone(IBuffer* pTarget) {
  if (pTarget == this || pTarget == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  // The target is emptied before the source is checked, so a failed clone loses what the target
  // held.
  pTarget->Destroy();
  if (m_pData == nullptr || m_dwSize == 0 || pTarget->Create(m_dwSize) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  std::memcpy(pTarget->GetData(), m_pData, m_dwSize);
  return 0;
}

int CBuffer::Destroy() {
  delete[] m_pData;
  m_pData = nullptr;
  m_dwSize = 0;
  m_dwReserved = 0;
  return 0;
}

// Create(0) yields a block of no bytes, which is not empty here, though Clone refuses it.
bool CBuffer::IsEmpty() const { return m_pData == nullptr; }

int CBuffer::CheckValid(const void* pPointer) const {
  // Compared as numbers: the pointer may come from anywhere.
  uintptr_t pointer = reinterpret_cast<uintptr_t>(pPointer);
  uintptr_t begin = reinterpret_cast<uintptr_t>(m_pData);
  if (pPointer == nullptr || m_pData == nullptr || pointer < begin || pointer - begin > m_dwSize) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

unsigned char* CBuffer::GetData() const { return m_pData; }

uint32_t CBuffer::GetSize() const { return m_dwSize; }

// Ownership passes to the buffer, which frees with delete[]; the block must therefore come from
// new[].
int CBuffer::Attach(unsigned char* pBlock, uint32_t dwSize) {
  // Attaching the block already held keeps it (freeing it first would leave a dangling block).
  if (pBlock != m_pData) Destroy();
  m_pData = pBlock;
  m_dwSize = pBlock != nullptr ? dwSize : 0;
  return 0;
}

int CBuffer::Copy(const void* pSource, uint32_t dwLength) {
  if (m_pData == nullptr || m_dwSize < dwLength || (pSource == nullptr && dwLength != 0)) {
    SDK_LOG_FAILED();
    return 1;
  }
  // memmove allows a source that overlaps the block. The size held stays as it was, even for a
  // shorter copy.
  if (dwLength != 0) std::memmove(m_pData, pSource, dwLength);
  return 0;
}

int CBuffer::Paste(void* pDestination, uint32_t dwLength) const {
  if (m_pData == nullptr || m_dwSize < dwLength || (pDestination == nullptr && dwLength != 0)) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (dwLength != 0) std::memmove(pDestination, m_pData, dwLength);
  return 0;
}
