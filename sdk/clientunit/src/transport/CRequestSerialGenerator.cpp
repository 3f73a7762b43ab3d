#include "CRequestSerialGenerator.h"

#include <sys/random.h>

#include "SystemPlatform.h"

namespace NWCommunicationEngine {

CRequestSerialGenerator::CRequestSerialGenerator() {
  uint64_t qwSeed = 0;
  if (getrandom(&qwSeed, sizeof qwSeed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof qwSeed)) {
    // Without the random source: the tick, the thread and the object's address still differ
    // between sessions.
    qwSeed = (static_cast<uint64_t>(System::GetTickCount()) << 32) ^ System::GetCurrentThreadId() ^
             reinterpret_cast<uintptr_t>(this);
  }
  m_qwState = qwSeed;
}

uint32_t CRequestSerialGenerator::Next() {
  // A 64-bit linear congruential step (Knuth's MMIX constants); the top bits are the good ones.
  m_qwState = m_qwState * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<uint32_t>(m_qwState >> 49) & (kDrawCount - 1);
}

}  // namespace NWCommunicationEngine
