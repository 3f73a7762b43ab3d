#include "H264BitReader.h"

#include <cstring>

void H264ReaderStart(H264BitReader* pReader, const uint8_t* pData, int32_t length) {
  auto address = reinterpret_cast<std::uintptr_t>(pData);
  pReader->startPointer = pData;
  pReader->endPointer = pData + (length > 0 ? length : 0);
  pReader->bitLength = 8 * static_cast<int64_t>(length > 0 ? length : 0);
  pReader->invalidCode = 0;
  pReader->wordPointer = pData - address % 4;
  pReader->bitPosition = static_cast<int32_t>(8 * (address % 4));
  pReader->cacheHigh = H264LoadBoundedWord(pReader->endPointer, pReader->wordPointer);
  pReader->cacheLow = H264LoadBoundedWord(pReader->endPointer, pReader->wordPointer + 4);
}

uint32_t H264LoadBoundedWord(const uint8_t* pEnd, const uint8_t* pWord) {
  // Compared as integers, since the word may lie past the end of the buffer.
  auto word = reinterpret_cast<std::uintptr_t>(pWord);
  auto end = reinterpret_cast<std::uintptr_t>(pEnd);
  if (word + 4 <= end) {
    uint32_t value;
    std::memcpy(&value, pWord, sizeof value);
    return __builtin_bswap32(value);
  }
  uint32_t value = 0;
  for (std::uintptr_t i = 0; i < 4; ++i) {
    value <<= 8;
    if (word + i < end) {
      value |= pWord[i];
    }
  }
  return value;
}

int32_t H264ReadSe(H264BitReader* pReader) {
  uint32_t k = H264ReadUe(pReader);
  // k is at most 2^32 - 2, so both halves fit 32 bits.
  if ((k & 1) != 0) {
    return static_cast<int32_t>((k >> 1) + 1);
  }
  return -static_cast<int32_t>(k >> 1);
}

int32_t H264ReadTe(H264BitReader* pReader, int32_t activeReferences) {
  if (activeReferences == 1) {
    return 0;
  }
  if (activeReferences == 2) {
    return 1 - static_cast<int32_t>(H264ReadBit(pReader));
  }
  return static_cast<int32_t>(H264ReadUe(pReader));
}
