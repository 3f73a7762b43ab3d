#pragma once

// A locked ring of variable-length blocks: one producer pushes copies of its data, one consumer
// reads the oldest block in place (Front) and then releases it (PopFront). A block is never split
// at the end of the storage: one that does not fit there starts again at the beginning, and the
// bytes skipped at the end stay counted as free, so a push may be refused by position while the
// free count would allow it.
//
// Initialize and Uninitialize are called while no other thread uses the ring.

#include <cstdint>
#include <deque>

#include "CMutex.h"

namespace CommonKit {

class CAnnulusBuffer {
 public:
  CAnnulusBuffer() = default;
  // Frees the storage when the owner did not call Uninitialize.
  ~CAnnulusBuffer();
  CAnnulusBuffer(const CAnnulusBuffer&) = delete;
  CAnnulusBuffer& operator=(const CAnnulusBuffer&) = delete;

  // Makes an empty ring of dwSize bytes; a ring made before is logged (its capacity) and freed
  // first. 0, or 1 when the lock or the storage cannot be made.
  int Initialize(uint32_t dwSize);
  // Frees the ring; 1 when it was not initialised.
  int Uninitialize();
  // Appends a copy of dwLength bytes; 1 when refused (no data, no length, no room).
  int Push(const void* pData, uint32_t dwLength);
  // The oldest block: where it starts in the storage, its length and extra length; 1 when none.
  int Front(unsigned char*& pPosition, uint32_t& dwLength, uint32_t& dwExtraLength);
  // Releases the oldest block; 1 when none.
  int PopFront();
  // Releases every block; 1 when not initialised.
  int Clear();

  uint32_t GetCapacity();
  // Bytes not held by queued blocks.
  uint32_t GetFree();
  // Number of queued blocks.
  uint32_t GetCount();

 private:
  struct CBlock {
    unsigned char* pPosition;
    uint32_t dwLength;
    uint32_t dwExtraLength;
  };

  int InitializeGuard();

  System::CMutex m_guard;
  unsigned char* m_pStorage = nullptr;
  uint32_t m_dwCapacity = 0;
  uint32_t m_dwFree = 0;
  std::deque<CBlock> m_blocks;
};

}  // namespace CommonKit
