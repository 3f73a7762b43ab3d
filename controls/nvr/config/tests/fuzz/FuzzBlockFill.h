#pragma once

// What the fuzz targets of the settings blocks share: a block filled with the input, repeated to
// the block's size.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace NvrConfigFuzz {

// The input once, then the filled part copied behind itself, doubling: the same bytes as a
// byte-by-byte fill with a remainder, in a few block copies instead of one division a byte.
template <typename TBlock>
void Fill(TBlock& stBlock, const uint8_t* pData, std::size_t size) {
  auto* pBytes = reinterpret_cast<uint8_t*>(&stBlock);
  std::size_t nFilled = size < sizeof stBlock ? size : sizeof stBlock;
  std::memcpy(pBytes, pData, nFilled);
  while (nFilled < sizeof stBlock) {
    const std::size_t nCopy = nFilled < sizeof stBlock - nFilled ? nFilled : sizeof stBlock - nFilled;
    std::memcpy(pBytes + nFilled, pBytes, nCopy);
    nFilled += nCopy;
  }
}

}  // namespace NvrConfigFuzz
