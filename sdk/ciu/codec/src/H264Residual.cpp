// CAVLC residual blocks (clause 7.3.5.3.3, semantics in clause 9.2): coeff_token, the trailing
// ones, the levels, total_zeros and run_before, placed along the block's scan. Ordinary 4x4 blocks
// come out scaled for the inverse transform; the DC blocks come out as read.

#include "H264Cavlc.h"
#include "H264PictureDecoding.h"

const uint8_t H264ZigzagScan[16] = {0, 1, 4, 8, 5, 2, 3, 6, 9, 12, 13, 10, 7, 11, 14, 15};
const uint8_t H264LumaDcPlacement[16] = {0,   16,  32,  128, 48,  64,  80,  96,
                                         144, 160, 176, 192, 112, 208, 224, 240};
const uint8_t H264ChromaDcPlacement[4] = {0, 16, 32, 48};

namespace {

constexpr int32_t kMaxLevelPrefix = 15;
constexpr int32_t kMaxSuffixLength = 6;

// The coeff_token table of a neighbour context nC.
inline const H264VlcTable& CoeffTokenTable(int32_t nC) {
  return H264CoeffTokenTables[nC < 2 ? 0 : (nC < 4 ? 1 : (nC < 8 ? 2 : 3))];
}

// One level after the trailing ones (clause 9.2.2.1); false for a level_prefix above 15.
inline bool ReadLevel(H264BitReader* pReader, int32_t* pSuffixLength, bool bFirstAfterOnes,
                      int32_t* pLevel) {
  const uint32_t next = H264PeekBits(pReader, 32);
  const int32_t prefix = next == 0 ? 32 : __builtin_clz(next);
  if (prefix > kMaxLevelPrefix) {
    return false;
  }
  H264SkipBits(pReader, prefix + 1);
  int32_t suffixLength = *pSuffixLength;
  int32_t levelCode;
  if (prefix < 14) {
    levelCode = (prefix << suffixLength) +
                static_cast<int32_t>(H264ReadBits(pReader, suffixLength));
  } else if (prefix == 14) {
    levelCode = suffixLength == 0
                    ? 14 + static_cast<int32_t>(H264ReadBits(pReader, 4))
                    : (14 << suffixLength) +
                          static_cast<int32_t>(H264ReadBits(pReader, suffixLength));
  } else {
    levelCode = (15 << suffixLength) + static_cast<int32_t>(H264ReadBits(pReader, 12)) +
                (suffixLength == 0 ? 15 : 0);
  }
  if (bFirstAfterOnes) {
    levelCode += 2;
  }
  // Even codes are positive, odd ones negative, both of magnitude (levelCode + 2) >> 1; the sign
  // is applied without a branch, which the code's low bit would mispredict.
  const int32_t magnitude = (levelCode + 2) >> 1;
  const int32_t sign = -(levelCode & 1);
  const int32_t level = (magnitude ^ sign) - sign;
  if (suffixLength == 0) {
    suffixLength = 1;
  }
  if (magnitude > (3 << (suffixLength - 1)) && suffixLength < kMaxSuffixLength) {
    ++suffixLength;
  }
  *pSuffixLength = suffixLength;
  *pLevel = level;
  return true;
}

}  // namespace

int32_t H264DecodeResidualBlock(H264Decoder* pDecoder, int16_t* pDestination, int32_t blockCode,
                                const uint8_t* pScan, int32_t qp, int32_t maxCoefficients) {
  H264Decoder& d = *pDecoder;
  // The reader is worked on in a local, which the compiler keeps in registers across the stores
  // of counts and coefficients, and put back however the block ends.
  struct tagLocalReader {
    H264BitReader& home;
    H264BitReader reader;
    ~tagLocalReader() { home = reader; }
  } local{d.reader, d.reader};
  H264BitReader* pReader = &local.reader;
  const bool bChromaDc = blockCode == kH264ChromaDcBlock;
  int32_t token;
  int32_t entry = 0;
  if (bChromaDc) {
    token = H264ReadVlc(pReader, H264ChromaDcCoeffTokenTable);
  } else {
    entry = H264BlockCacheIndex[blockCode == kH264LumaDcBlock ? 0 : blockCode];
    // An unavailable neighbour holds 64: one of them gives the other's count, both give 0.
    int32_t sum = d.nonZeroCache[entry - 1] + d.nonZeroCache[entry - 8];
    if (sum < 64) {
      sum = (sum + 1) >> 1;
    }
    token = H264ReadVlc(pReader, CoeffTokenTable(sum & 31));
  }
  if (token < 0) {
    return kH264SyntaxError;  // no code starts here
  }
  const int32_t totalCoefficients = token >> 2;
  const int32_t trailingOnes = token & 3;
  if (blockCode < kH264LumaDcBlock) {
    d.nonZeroCache[entry] = static_cast<uint8_t>(totalCoefficients);
  }
  if (totalCoefficients == 0) {
    return 0;
  }
  if (totalCoefficients > maxCoefficients) {
    return kH264SyntaxError;
  }
  int32_t levels[16];
  const uint32_t signs = H264ReadBits(pReader, trailingOnes);
  for (int32_t i = 0; i < trailingOnes; ++i) {
    levels[i] = ((signs >> (trailingOnes - 1 - i)) & 1) != 0 ? -1 : 1;
  }
  int32_t suffixLength = totalCoefficients > 10 && trailingOnes < 3 ? 1 : 0;
  for (int32_t i = trailingOnes; i < totalCoefficients; ++i) {
    if (!ReadLevel(pReader, &suffixLength, i == trailingOnes && trailingOnes < 3, &levels[i])) {
      return kH264SyntaxError;
    }
  }
  int32_t zerosLeft = 0;
  if (totalCoefficients < maxCoefficients) {
    const H264VlcTable& table = bChromaDc ? H264ChromaDcTotalZerosTables[totalCoefficients - 1]
                                          : H264TotalZerosTables[totalCoefficients - 1];
    zerosLeft = H264ReadVlc(pReader, table);
    // The zeros and the coefficients must fit in the block.
    if (zerosLeft < 0 || totalCoefficients + zerosLeft > maxCoefficients) {
      return kH264SyntaxError;
    }
  }
  int32_t runs[16];
  for (int32_t i = 0; i < totalCoefficients - 1; ++i) {
    int32_t run = 0;
    if (zerosLeft > 0) {
      run = H264ReadVlc(pReader, H264RunBeforeTables[(zerosLeft < 7 ? zerosLeft : 7) - 1]);
      if (run < 0 || run > zerosLeft) {
        return kH264SyntaxError;
      }
      zerosLeft -= run;
    }
    runs[i] = run;
  }
  runs[totalCoefficients - 1] = zerosLeft;
  // Lowest frequency first: the last coefficient read sits after the zeros that remain.
  int32_t position = -1;
  if (blockCode < kH264LumaDcBlock) {
    const uint16_t* pFactors = H264DequantTable[qp].data();
    for (int32_t i = totalCoefficients - 1; i >= 0; --i) {
      position += runs[i] + 1;
      const int32_t raster = pScan[position];
      pDestination[raster] = static_cast<int16_t>(levels[i] * pFactors[raster]);
    }
  } else {
    for (int32_t i = totalCoefficients - 1; i >= 0; --i) {
      position += runs[i] + 1;
      pDestination[pScan[position]] = static_cast<int16_t>(levels[i]);
    }
  }
  return 0;
}
