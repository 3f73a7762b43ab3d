#pragma once

// The bit reader of the H.264 decoder: two big-endian input words, most significant bit first,
// read by shifts of their 64-bit window and refilled one word at a time.
//
// The reader is bounded by the payload it was started on: a word that lies past the payload's end
// loads as zeros (a word that holds its last bytes keeps only those), so a parse that runs past the
// payload reads 0 bits and never touches memory after it. Whether a parse ran past the end, or met
// an Exp-Golomb code of 32 or more leading zeros, is asked with H264ReaderFailed.

#include <cstdint>
#include <cstring>

struct H264BitReader {
  uint32_t cacheHigh;          // the input word that holds the next bit
  uint32_t cacheLow;           // the word after it
  int32_t bitPosition;         // bits of cacheHigh consumed, 0 to 31
  const uint8_t* wordPointer;  // where cacheHigh was loaded from (a multiple of 4)
  const uint8_t* startPointer;  // the payload's first byte
  const uint8_t* endPointer;    // the first byte after the payload
  int64_t bitLength;            // the payload's length in bits
  int32_t invalidCode;          // 1 once an Exp-Golomb code of 32 or more zeros was met
};

// Starts the reader on `length` payload bytes at `pData` (any alignment; a negative length reads as
// 0). Whole words are read from the address rounded down to a multiple of 4.
void H264ReaderStart(H264BitReader* pReader, const uint8_t* pData, int32_t length);

// The word at pWord (a multiple of 4), big-endian; bytes at or past pEnd, the payload's end, read
// 0. (It takes the end alone, so that a reader kept in a local stays in registers.)
uint32_t H264LoadBoundedWord(const uint8_t* pEnd, const uint8_t* pWord);

// The same, with the words that lie wholly inside the payload loaded in line.
inline uint32_t H264LoadWord(const H264BitReader* pReader, const uint8_t* pWord) {
  // Compared as integers, since the word may lie past the end of the buffer.
  if (reinterpret_cast<std::uintptr_t>(pWord) + 4 <=
      reinterpret_cast<std::uintptr_t>(pReader->endPointer)) {
    uint32_t value;
    std::memcpy(&value, pWord, sizeof value);
    return __builtin_bswap32(value);
  }
  return H264LoadBoundedWord(pReader->endPointer, pWord);
}

// The next n bits (0 to 32) as an unsigned value; nothing is consumed.
inline uint32_t H264PeekBits(const H264BitReader* pReader, int n) {
  if (n <= 0) {
    return 0;
  }
  uint64_t window = (static_cast<uint64_t>(pReader->cacheHigh) << 32) | pReader->cacheLow;
  return static_cast<uint32_t>((window << pReader->bitPosition) >> (64 - n));
}

// Consumes n bits (0 to 32), with one refill at most.
inline void H264SkipBits(H264BitReader* pReader, int n) {
  pReader->bitPosition += n;
  if (pReader->bitPosition >= 32) {
    pReader->cacheHigh = pReader->cacheLow;
    pReader->cacheLow = H264LoadWord(pReader, pReader->wordPointer + 8);
    pReader->wordPointer += 4;
    pReader->bitPosition -= 32;
  }
}

inline uint32_t H264ReadBits(H264BitReader* pReader, int n) {
  uint32_t value = H264PeekBits(pReader, n);
  H264SkipBits(pReader, n);
  return value;
}

inline uint32_t H264ReadBit(H264BitReader* pReader) { return H264ReadBits(pReader, 1); }

// ue(v): 2^k - 1 + the k bits after k zeros and a one. 32 or more zeros mark the reader invalid
// and give 0.
inline uint32_t H264ReadUe(H264BitReader* pReader) {
  uint32_t next = H264PeekBits(pReader, 32);
  if (next == 0) {
    pReader->invalidCode = 1;
    return 0;
  }
  int zeros = __builtin_clz(next);
  if (zeros < 16) {
    return H264ReadBits(pReader, 2 * zeros + 1) - 1;
  }
  H264SkipBits(pReader, zeros + 1);
  return (1u << zeros) - 1 + H264ReadBits(pReader, zeros);
}

// se(v): (k + 1) / 2 for odd k, -(k / 2) for even k, k being ue(v).
int32_t H264ReadSe(H264BitReader* pReader);

// te(v) with `activeReferences` references: none read for 1, the inverse of one bit for 2, ue(v)
// otherwise.
int32_t H264ReadTe(H264BitReader* pReader, int32_t activeReferences);

// Bits consumed since the start of the payload.
inline int64_t H264BitsRead(const H264BitReader* pReader) {
  // As integers: after a long run past the payload the word pointer may lie beyond the buffer.
  auto consumed = reinterpret_cast<std::uintptr_t>(pReader->wordPointer) -
                  reinterpret_cast<std::uintptr_t>(pReader->startPointer);
  return static_cast<int64_t>(consumed) * 8 + pReader->bitPosition;
}

// Whether the reads so far went past the payload or met an invalid Exp-Golomb code.
inline bool H264ReaderFailed(const H264BitReader* pReader) {
  return pReader->invalidCode != 0 || H264BitsRead(pReader) > pReader->bitLength;
}
