#pragma once

// An owned block of bytes that receivers and encoders fill. Results: 0 success, 1 failure (logged).

#include <cstdint>

class IBuffer {
 public:
  // Allocates a block of dwSize bytes; a block held before is freed first.
  virtual int Create(uint32_t dwSize) = 0;
  // Destroy, then Create(dwSize).
  virtual int Recreate(uint32_t dwSize) = 0;
  // Makes pTarget a copy of this buffer; 1 for this buffer itself, null, or nothing to copy.
  virtual int Clone(IBuffer* pTarget) = 0;
  // Frees the block; always 0.
  virtual int Destroy() = 0;
  virtual bool IsEmpty() const = 0;
  // 0 when pPointer lies within the block, both ends included (data to data + size).
  virtual int CheckValid(const void* pPointer) const = 0;
  virtual unsigned char* GetData() const = 0;
  virtual uint32_t GetSize() const = 0;
  // Takes a block allocated with new unsigned char[dwSize] as its own.
  virtual int Attach(unsigned char* pBlock, uint32_t dwSize) = 0;
  // Copies dwLength bytes from pSource to the start of the block; 1 when they do not fit.
  virtual int Copy(const void* pSource, uint32_t dwLength) = 0;
  // Copies dwLength bytes from the start of the block to pDestination; 1 when the block is shorter.
  virtual int Paste(void* pDestination, uint32_t dwLength) const = 0;
  virtual ~IBuffer() = default;
};
