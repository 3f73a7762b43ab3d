#pragma once

// The kit's IBuffer: a block allocated as an array of bytes. Used by one thread at a time.

#include <cstdint>

#include "IBuffer.h"

class CBuffer : public IBuffer {
 public:
  CBuffer() = default;
  // Frees the block when the owner did not call Destroy.
  ~CBuffer() override;
  CBuffer(const CBuffer&) = delete;
  CBuffer& operator=(const CBuffer&) = delete;

  int Create(uint32_t dwSize) override;
  int Recreate(uint32_t dwSize) override;
  int Clone(IBuffer* pTarget) override;
  int Destroy() override;
  bool IsEmpty() const override;
  int CheckValid(const void* pPointer) const override;
  unsigned char* GetData() const override;
  uint32_t GetSize() const override;
  int Attach(unsigned char* pBlock, uint32_t dwSize) override;
  int Copy(const void* pSource, uint32_t dwLength) override;
  int Paste(void* pDestination, uint32_t dwLength) const override;

 protected:
  // Set to 0 by Create and Destroy and otherwise left to derived users.
  uint32_t m_dwReserved = 0;

 private:
  unsigned char* m_pData = nullptr;
  uint32_t m_dwSize = 0;
};
