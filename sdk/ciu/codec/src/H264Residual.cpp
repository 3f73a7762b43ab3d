// CAVLC residual blocks (clause 7.3.5.3.3, semantics in clause 9.2): coeff_token, the trailing
// ones, the levels, total_zeros and run_before, placed along the block's scan. Ordinary 4x4 blocks
// come out scaled for the inverse transform; the DC blocks come out as read.

#include <array>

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

// One level after the trailing ones (clause 9.2.2.1); false for a level_prefix above 15. The
// prefix and its suffix (at most 16 + 12 bits) are taken from one peek and consumed at once.
inline bool ReadLevel(H264BitReader* pReader, int32_t* pSuffixLength, bool bFirstAfterOnes,
                      int32_t* pLevel) {
  const uint32_t next = H264PeekBits(pReader, 32);
  const int32_t prefix = next == 0 ? 32 : __builtin_clz(next);
  if (prefix > kMaxLevelPrefix) {
    return false;
  }
  int32_t suffixLength = *pSuffixLength;
  // The suffix is suffixLength bits, except 4 bits after prefix 14 without a suffix length and 12
  // bits after prefix 15.
  int32_t suffixBits = suffixLength;
  if (prefix == 15) {
    suffixBits = 12;
  } else if (prefix == 14 && suffixLength == 0) {
    suffixBits = 4;
  }
  const uint32_t afterPrefix = next << (prefix + 1);
  const int32_t suffix =
      suffixBits == 0 ? 0 : static_cast<int32_t>(afterPrefix >> (32 - suffixBits));
  H264SkipBits(pReader, prefix + 1 + suffixBits);
  // (prefix << suffixLength) + suffix in every case; prefix 15 without a suffix length adds 15.
  int32_t levelCode = (prefix << suffixLength) + suffix;
  if (prefix == 15 && suffixLength == 0) {
    levelCode += 15;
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

// run_before of zerosLeft 1 to 6 by the next three bits, flattened from the run_before tables so
// that the lookup is one read: the run in the low nibble, the code length above it, 0 where no
// code starts.
constexpr int32_t kShortRunTables = kH264RunBeforeTables - 1;
const auto kShortRuns = [] {
  std::array<std::array<uint8_t, 8>, kShortRunTables> runs{};
  for (int32_t table = 0; table < kShortRunTables; ++table) {
    const H264CavlcSource source =
        H264CavlcSourceAt(kH264CavlcTableCount - kH264RunBeforeTables + table);
    for (int32_t symbol = 0; symbol < source.count; ++symbol) {
      const int32_t length = source.pLengths[symbol];
      if (length == 0) {
        continue;
      }
      const int32_t first = source.pCodes[symbol] << (3 - length);
      for (int32_t k = 0; k < 1 << (3 - length); ++k) {
        runs[static_cast<std::size_t>(table)][static_cast<std::size_t>(first + k)] =
            static_cast<uint8_t>(symbol | (length << 4));
      }
    }
  }
  return runs;
}();

// run_before (clause 9.2.3) for zerosLeft above 0; -1 where no code starts. Above 6 the codes are
// 111 to 001 for runs 0 to 6 and then k zeros and a one for run k + 4 (k = 3 to 10).
inline int32_t ReadRunBefore(H264BitReader* pReader, int32_t zerosLeft) {
  if (zerosLeft <= kShortRunTables) {
    const uint32_t entry =
        kShortRuns[static_cast<std::size_t>(zerosLeft - 1)][H264PeekBits(pReader, 3)];
    if (entry == 0) {
      return -1;
    }
    H264SkipBits(pReader, static_cast<int>(entry >> 4));
    return static_cast<int32_t>(entry & 15);
  }
  const uint32_t next = H264PeekBits(pReader, 11);
  if (next >= 0x100) {
    H264SkipBits(pReader, 3);
    return 7 - static_cast<int32_t>(next >> 8);
  }
  if (next == 0) {
    return -1;
  }
  const int32_t zeros = __builtin_clz(next) - 21;
  H264SkipBits(pReader, zeros + 1);
  return zeros + 4;
}

// Everything after a coeff_token of at least one coefficient: the levels, total_zeros and the
// runs, placed into the destination. Out of line, so that the many blocks without coefficients
// return without its frame. The reader is worked on in a local, which the compiler keeps in
// registers across the stores of coefficients, and put back however the block ends.
__attribute__((noinline)) int32_t DecodeCoefficients(H264BitReader* pHome, int16_t* pDestination,
                                                     int32_t blockCode, const uint8_t* pScan,
                                                     int32_t qp, int32_t maxCoefficients,
                                                     int32_t token) {
  struct tagLocalReader {
    H264BitReader& home;
    H264BitReader reader;
    ~tagLocalReader() { home = reader; }
  } local{*pHome, *pHome};
  H264BitReader* pReader = &local.reader;
  const bool bChromaDc = blockCode == kH264ChromaDcBlock;
  const int32_t totalCoefficients = token >> 2;
  const int32_t trailingOnes = token & 3;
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
  // Highest frequency first: the first coefficient read sits after all the zeros, each further
  // one its run before the one read ahead of it. A run that does not fit takes back what was
  // placed, so that a failed block leaves its destination as it found it.
  int32_t rasters[16];
  int32_t position = totalCoefficients - 1 + zerosLeft;
  const bool bScaled = blockCode < kH264LumaDcBlock;
  const uint16_t* pFactors = H264DequantTable[bScaled ? qp : 0].data();
  for (int32_t i = 0;; ++i) {
    const int32_t raster = pScan[position];
    rasters[i] = raster;
    pDestination[raster] =
        static_cast<int16_t>(bScaled ? levels[i] * pFactors[raster] : levels[i]);
    if (i == totalCoefficients - 1) {
      break;
    }
    if (zerosLeft > 0) {
      const int32_t run = ReadRunBefore(pReader, zerosLeft);
      if (run < 0 || run > zerosLeft) {
        for (int32_t k = 0; k <= i; ++k) {
          pDestination[rasters[k]] = 0;
        }
        return kH264SyntaxError;
      }
      zerosLeft -= run;
      position -= run;
    }
    --position;
  }
  return 0;
}

}  // namespace

int32_t H264DecodeResidualBlock(H264Decoder* pDecoder, int16_t* pDestination, int32_t blockCode,
                                const uint8_t* pScan, int32_t qp, int32_t maxCoefficients) {
  H264Decoder& d = *pDecoder;
  H264BitReader* pReader = &d.reader;
  int32_t token;
  int32_t entry = 0;
  if (blockCode == kH264ChromaDcBlock) {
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
  if (blockCode < kH264LumaDcBlock) {
    d.nonZeroCache[entry] = static_cast<uint8_t>(totalCoefficients);
  }
  if (totalCoefficients == 0) {
    return 0;
  }
  if (totalCoefficients > maxCoefficients) {
    return kH264SyntaxError;
  }
  return DecodeCoefficients(pReader, pDestination, blockCode, pScan, qp, maxCoefficients, token);
}
