#pragma once

// The fields of the 44-byte descriptors of voice blocks and stream transfer blocks: first word,
// second word, frame time, third word (the three reserved words are sent as 0).

#include <cstdint>

#include "ClientApiTypes.h"

namespace NWTransfer {

struct tagStreamDepictWords {
  uint32_t m_dwFirstWord;
  uint32_t m_dwSecondWord;
  KestoSystemTime m_stFrameTime;
  uint32_t m_dwThirdWord;
};

}  // namespace NWTransfer
