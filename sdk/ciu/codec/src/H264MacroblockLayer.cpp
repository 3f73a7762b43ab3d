// The macroblock layer of CAVLC-coded P and I slices (clauses 7.3.4 and 7.3.5): skip runs,
// mb_type, the prediction data of inter and intra macroblocks, coded_block_pattern, mb_qp_delta
// and the residual blocks, left in the instance for reconstruction.

#include <emmintrin.h>

#include <cstring>

#include "H264Cavlc.h"
#include "H264PictureDecoding.h"

const uint8_t H264ChromaQpTable[52] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
    18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 29, 30, 31, 32, 32, 33,
    34, 34, 35, 35, 36, 36, 37, 37, 37, 38, 38, 38, 39, 39, 39, 39};

namespace {

constexpr int32_t kNonZeroCountsPerMb = 24;
constexpr int32_t kIntraEdgeModesPerMb = 8;
constexpr int32_t kMaxIntraTableIndex = 25;
constexpr int32_t kIntraPcmIndex = 25;
constexpr uint32_t kMaxSubMbType = 3;
constexpr uint32_t kMaxCbpCode = 47;
constexpr int32_t kMinQpDelta = -26;
constexpr int32_t kMaxQpDelta = 25;
constexpr int32_t kQpCount = 52;
constexpr int32_t kLumaCoefficients = 256;
constexpr int32_t kChromaPlaneCoefficients = 64;

// The standard's coded_block_pattern of each code number (Table 9-4, chroma format 4:2:0): for
// Intra 4x4 macroblocks, and for inter macroblocks.
constexpr uint8_t kIntraCbp[48] = {47, 31, 15, 0,  23, 27, 29, 30, 7,  11, 13, 14, 39, 43, 45, 46,
                                   16, 3,  5,  10, 12, 19, 21, 26, 28, 35, 37, 42, 44, 1,  2,  4,
                                   8,  17, 18, 20, 24, 6,  9,  22, 25, 32, 33, 34, 36, 40, 38, 41};
constexpr uint8_t kInterCbp[48] = {0,  16, 1,  2,  4,  8,  32, 3,  5,  10, 12, 15, 47, 7,  11, 13,
                                   14, 6,  9,  31, 35, 37, 42, 44, 33, 34, 36, 40, 39, 43, 45, 46,
                                   17, 18, 20, 24, 19, 21, 26, 28, 23, 27, 29, 30, 22, 25, 38, 41};

// The P mb_types 0 to 4: P_L0_16x16, P_L0_L0_16x8, P_L0_L0_8x16, P_8x8, P_8x8ref0.
constexpr uint16_t kPTypes[5] = {0x1008, 0x3010, 0x3020, 0x3040, 0x3240};

// The sub_mb_types 0 to 3 (P_L0_8x8, P_L0_8x4, P_L0_4x8, P_L0_4x4): flags, sub-partitions, the
// step in block numbers between them, and the width and height of each in 4x4 blocks.
struct tagSubMbShape {
  uint16_t flags;
  int8_t partitions;
  int8_t step;
  int8_t width;
  int8_t height;
};
constexpr tagSubMbShape kSubMbShapes[4] = {
    {0x1008, 1, 2, 2, 2}, {0x1010, 2, 2, 2, 1}, {0x1020, 2, 1, 1, 2}, {0x1040, 4, 1, 1, 1}};

// The Intra 16x16 prediction mode as coded (vertical, horizontal, DC, plane) in the order of the
// intra prediction table (DC, horizontal, vertical, plane).
constexpr int16_t kIntra16x16Modes[4] = {2, 1, 0, 3};

// Intra 4x4 modes at an edge without neighbours: the mode to use instead, -1 where the coded mode
// needs the missing samples. Modes 9 to 11 are the DC variants (left only, top only, 128).
constexpr int8_t kIntra4x4TopMissing[12] = {-1, 1, 9, -1, -1, -1, -1, -1, 8, 9, 10, 11};
constexpr int8_t kIntra4x4LeftMissing[12] = {0, -1, 10, 3, -1, -1, -1, 7, -1, 11, 10, 11};
// The same for the 16x16 and chroma modes (DC, horizontal, vertical, plane, left-only DC).
constexpr int8_t kBlockTopMissing[5] = {4, 1, -1, -1, -1};
constexpr int8_t kBlockLeftMissing[5] = {5, -1, 2, -1, 6};

inline bool TopUsable(const H264Decoder& d) { return (d.topUsable & 0x8000) != 0; }
inline bool LeftUsable(const H264Decoder& d) { return (d.leftUsable & 0x8000) != 0; }

inline uint32_t PackVector(int32_t x, int32_t y) {
  const H264MotionVector vector = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
  uint32_t packed;
  std::memcpy(&packed, &vector, sizeof packed);
  return packed;
}

// A reference index of the slice's list. The instance keeps one reference picture, so an index
// above 0 has no picture behind it: a syntax error here.
bool ReadRefIndex(H264Decoder& d, int8_t* pRefIndex) {
  int32_t refIndex = H264ReadTe(&d.reader, d.numRefIdxActive);
  *pRefIndex = 0;
  return refIndex == 0;
}

// The prediction plus the difference read from the stream, as one vector; false where a
// component leaves the 16-bit range that vectors are kept in.
bool ReadVector(H264Decoder& d, int32_t predictionX, int32_t predictionY, uint32_t* pPacked) {
  const int64_t x = static_cast<int64_t>(predictionX) + H264ReadSe(&d.reader);
  const int64_t y = static_cast<int64_t>(predictionY) + H264ReadSe(&d.reader);
  if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX) {
    return false;
  }
  *pPacked = PackVector(static_cast<int32_t>(x), static_cast<int32_t>(y));
  return true;
}

int32_t ParseSubMacroblocks(H264Decoder& d, uint16_t mbType) {
  const tagSubMbShape* apShapes[4];
  for (int32_t i = 0; i < 4; ++i) {
    uint32_t subType = H264ReadUe(&d.reader);
    if (subType > kMaxSubMbType) {
      return kH264SyntaxError;
    }
    apShapes[i] = &kSubMbShapes[subType];
    d.subMbTypes[i] = static_cast<int16_t>(apShapes[i]->flags);
  }
  int8_t refIndices[4] = {0, 0, 0, 0};
  if ((mbType & kH264Mb8x8Ref0) == 0) {
    for (int8_t& refIndex : refIndices) {
      if (!ReadRefIndex(d, &refIndex)) {
        return kH264SyntaxError;
      }
    }
  }
  for (int32_t i = 0; i < 4; ++i) {
    const tagSubMbShape& shape = *apShapes[i];
    // Each sub-macroblock's reference index enters the cache only when its turn comes: until
    // then its blocks are not available as top-right neighbours.
    H264FillCacheRect(&d.refCache[H264BlockCacheIndex[4 * i]], 2, 2, 8,
                      static_cast<uint8_t>(refIndices[i]), 1);
    for (int32_t j = 0; j < shape.partitions; ++j) {
      const int32_t block = 4 * i + j * shape.step;
      int32_t x;
      int32_t y;
      H264PredictMv(&d, block, shape.width, refIndices[i], &x, &y);
      uint32_t vector;
      if (!ReadVector(d, x, y, &vector)) {
        return kH264SyntaxError;
      }
      H264FillCacheRect(&d.mvCache[H264BlockCacheIndex[block]], shape.width, shape.height, 8,
                        vector, 4);
    }
  }
  return 1;
}

int32_t ParsePartitions(H264Decoder& d, uint16_t mbType) {
  int8_t refIndices[2] = {0, 0};
  if ((mbType & kH264Mb16x16) != 0) {
    if (!ReadRefIndex(d, &refIndices[0])) {
      return kH264SyntaxError;
    }
    H264FillCacheRect(&d.refCache[12], 4, 4, 8, static_cast<uint8_t>(refIndices[0]), 1);
    int32_t x;
    int32_t y;
    H264PredictMv(&d, 0, 4, refIndices[0], &x, &y);
    uint32_t vector;
    if (!ReadVector(d, x, y, &vector)) {
      return kH264SyntaxError;
    }
    H264FillCacheRect(&d.mvCache[12], 4, 4, 8, vector, 4);
    return 1;
  }
  const bool b16x8 = (mbType & kH264Mb16x8) != 0;
  // Partition k's first block and its rectangle of cache entries.
  const int32_t firstBlocks[2] = {0, b16x8 ? 8 : 4};
  const int32_t width = b16x8 ? 4 : 2;
  const int32_t height = b16x8 ? 2 : 4;
  for (int32_t k = 0; k < 2; ++k) {
    if (!ReadRefIndex(d, &refIndices[k])) {
      return kH264SyntaxError;
    }
    H264FillCacheRect(&d.refCache[H264BlockCacheIndex[firstBlocks[k]]], width, height, 8,
                      static_cast<uint8_t>(refIndices[k]), 1);
  }
  for (int32_t k = 0; k < 2; ++k) {
    int32_t x;
    int32_t y;
    if (b16x8) {
      H264PredictMv16x8(&d, firstBlocks[k], refIndices[k], &x, &y);
    } else {
      H264PredictMv8x16(&d, firstBlocks[k], refIndices[k], &x, &y);
    }
    uint32_t vector;
    if (!ReadVector(d, x, y, &vector)) {
      return kH264SyntaxError;
    }
    H264FillCacheRect(&d.mvCache[H264BlockCacheIndex[firstBlocks[k]]], width, height, 8, vector,
                      4);
  }
  return 1;
}

int32_t ParseIntra4x4Modes(H264Decoder& d) {
  int8_t* pModes = d.intra4x4ModeCache;
  for (int32_t block = 0; block < 16; ++block) {
    const int32_t predicted = H264PredIntra4x4Mode(&d, block);
    int32_t mode = predicted;
    if (H264ReadBit(&d.reader) == 0) {  // prev_intra4x4_pred_mode_flag
      const int32_t remaining = static_cast<int32_t>(H264ReadBits(&d.reader, 3));
      mode = remaining < predicted ? remaining : remaining + 1;
    }
    pModes[H264BlockCacheIndex[block]] = static_cast<int8_t>(mode);
  }
  // The neighbours below and to the right see the coded modes, before any substitution.
  uint8_t* pEdge = d.mbIntraEdgeModes + kIntraEdgeModesPerMb * d.mbIndex;
  pEdge[0] = static_cast<uint8_t>(pModes[15]);
  pEdge[1] = static_cast<uint8_t>(pModes[23]);
  pEdge[2] = static_cast<uint8_t>(pModes[31]);
  pEdge[3] = static_cast<uint8_t>(pModes[39]);
  pEdge[4] = static_cast<uint8_t>(pModes[36]);
  pEdge[5] = static_cast<uint8_t>(pModes[37]);
  pEdge[6] = static_cast<uint8_t>(pModes[38]);
  return H264CheckIntra4x4Modes(&d);
}

void ClearLumaCounts(H264Decoder& d, int32_t firstBlock, int32_t blocks) {
  for (int32_t block = firstBlock; block < firstBlock + blocks; ++block) {
    d.nonZeroCache[H264BlockCacheIndex[block]] = 0;
  }
}

int32_t ParseResidual(H264Decoder& d, uint16_t mbType, uint32_t cbp) {
  int16_t* pCoefficients = d.coefficients;
  const uint32_t lumaCbp = cbp & 15;
  const uint32_t chromaCbp = cbp >> 4;
  if ((mbType & kH264MbIntra16x16) != 0) {
    if (H264DecodeResidualBlock(&d, pCoefficients, kH264LumaDcBlock, H264LumaDcPlacement, d.qp,
                                16) < 0) {
      return kH264SyntaxError;
    }
    if (lumaCbp != 0) {
      for (int32_t block = 0; block < 16; ++block) {
        if (H264DecodeResidualBlock(&d, pCoefficients + 16 * block, block, H264ZigzagScan + 1,
                                    d.qp, 15) < 0) {
          return kH264SyntaxError;
        }
      }
    } else {
      ClearLumaCounts(d, 0, 16);
    }
  } else {
    for (int32_t quadrant = 0; quadrant < 4; ++quadrant) {
      if ((lumaCbp & (1u << quadrant)) == 0) {
        ClearLumaCounts(d, 4 * quadrant, 4);
        continue;
      }
      for (int32_t block = 4 * quadrant; block < 4 * quadrant + 4; ++block) {
        if (H264DecodeResidualBlock(&d, pCoefficients + 16 * block, block, H264ZigzagScan, d.qp,
                                    16) < 0) {
          return kH264SyntaxError;
        }
      }
    }
  }
  if (chromaCbp != 0) {
    for (int32_t plane = 0; plane < 2; ++plane) {
      if (H264DecodeResidualBlock(
              &d, pCoefficients + kLumaCoefficients + kChromaPlaneCoefficients * plane,
              kH264ChromaDcBlock, H264ChromaDcPlacement, d.chromaQp, 4) < 0) {
        return kH264SyntaxError;
      }
    }
  }
  if (chromaCbp == 2) {
    for (int32_t block = 16; block < 24; ++block) {
      if (H264DecodeResidualBlock(&d, pCoefficients + 16 * block, block, H264ZigzagScan + 1,
                                  d.chromaQp, 15) < 0) {
        return kH264SyntaxError;
      }
    }
  } else {
    ClearLumaCounts(d, 16, 8);
  }
  return 1;
}

// Clears the macroblock's 384 coefficients (16-byte aligned) with 48 aligned 16-byte stores: a
// string store of the same 768 bytes costs more to start than the whole run of stores.
inline void ClearCoefficients(int16_t* pCoefficients) {
  auto* pBlocks = reinterpret_cast<__m128i*>(pCoefficients);
  const __m128i zero = _mm_setzero_si128();
#pragma GCC unroll 48
  for (int32_t k = 0; k < 48; ++k) {
    _mm_store_si128(pBlocks + k, zero);
  }
}

void StoreCounts(H264Decoder& d) {
  d.mbQp[d.mbIndex] = static_cast<uint8_t>(d.qp);
  uint8_t* pCounts = d.mbNonZeroCounts + kNonZeroCountsPerMb * d.mbIndex;
  for (int32_t block = 0; block < kNonZeroCountsPerMb; ++block) {
    pCounts[block] = d.nonZeroCache[H264BlockCacheIndex[block]];
  }
}

}  // namespace

int32_t H264PredIntra4x4Mode(const H264Decoder* pDecoder, int32_t block) {
  const int32_t entry = H264BlockCacheIndex[block];
  const int32_t left = pDecoder->intra4x4ModeCache[entry - 1];
  const int32_t top = pDecoder->intra4x4ModeCache[entry - 8];
  const int32_t smaller = left < top ? left : top;
  return smaller < 0 ? 2 : smaller;
}

int32_t H264CheckIntra4x4Modes(H264Decoder* pDecoder) {
  H264Decoder& d = *pDecoder;
  int8_t* pModes = d.intra4x4ModeCache;
  if (!TopUsable(d)) {
    for (int32_t entry : {12, 13, 14, 15}) {  // blocks 0, 1, 4, 5
      const int8_t mode = kIntra4x4TopMissing[pModes[entry]];
      if (mode < 0) {
        return kH264SyntaxError;
      }
      pModes[entry] = mode;
    }
  }
  if (!LeftUsable(d)) {
    for (int32_t entry : {12, 20, 28, 36}) {  // blocks 0, 2, 8, 10
      const int8_t mode = kIntra4x4LeftMissing[pModes[entry]];
      if (mode < 0) {
        return kH264SyntaxError;
      }
      pModes[entry] = mode;
    }
  }
  return 0;
}

int32_t H264CheckIntraMode(const H264Decoder* pDecoder, int32_t mode) {
  // Only the four coded modes come from the stream; the DC variants are what this check gives.
  if (mode < 0 || mode > 3) {
    return kH264SyntaxError;
  }
  if (!TopUsable(*pDecoder)) {
    mode = kBlockTopMissing[mode];
    if (mode < 0) {
      return kH264SyntaxError;
    }
  }
  if (!LeftUsable(*pDecoder)) {
    mode = kBlockLeftMissing[mode];
  }
  return mode;
}

int32_t H264DecodeMacroblock(H264Decoder* pDecoder) {
  H264Decoder& d = *pDecoder;
  H264BitReader* pReader = &d.reader;
  ClearCoefficients(d.coefficients);
  if (d.sliceType != kH264SliceI) {
    if (d.skipRun < 0) {
      const uint32_t run = H264ReadUe(pReader);
      // A run past the picture's last macroblock does not belong to this picture.
      const int32_t remaining = d.mbWidth * (d.mbHeight - d.mbY) - d.mbX;
      if (run > static_cast<uint32_t>(remaining)) {
        return kH264SyntaxError;
      }
      d.skipRun = static_cast<int32_t>(run);
    }
    if (d.skipRun-- > 0) {
      H264SkipMacroblock(pDecoder);
      return 1;
    }
  }
  uint32_t code = H264ReadUe(pReader);
  uint16_t mbType;
  uint32_t cbp = 0;
  int32_t intraIndex = static_cast<int32_t>(code);
  if (d.sliceType == kH264SliceP) {
    intraIndex = code < 5 ? -1 : static_cast<int32_t>(code - 5);
    if (code > 5 + static_cast<uint32_t>(kMaxIntraTableIndex)) {
      return kH264SyntaxError;
    }
  } else if (code > static_cast<uint32_t>(kMaxIntraTableIndex)) {
    return kH264SyntaxError;
  }
  if (intraIndex < 0) {
    mbType = kPTypes[code];
  } else if (intraIndex == 0) {
    mbType = kH264MbIntra4x4;
  } else if (intraIndex == kIntraPcmIndex) {
    // I_PCM samples are not decoded.
    d.mbTypes[d.mbIndex] = kH264MbIntraPcm;
    return kH264SyntaxError;
  } else {
    mbType = kH264MbIntra16x16;
    const int32_t k = intraIndex - 1;
    d.intra16x16PredMode = kIntra16x16Modes[k % 4];
    cbp = static_cast<uint32_t>(((k / 4) % 3) << 4) | (k >= 12 ? 15u : 0u);
  }
  d.mbTypes[d.mbIndex] = mbType;
  H264LoadNeighbours(pDecoder, mbType);

  if ((mbType & kH264MbIntraAny) == 0) {
    const int32_t result =
        (mbType & kH264Mb8x8) != 0 ? ParseSubMacroblocks(d, mbType) : ParsePartitions(d, mbType);
    if (result < 0) {
      return kH264SyntaxError;
    }
    H264StoreMotion(pDecoder, mbType);
  } else {
    if ((mbType & kH264MbIntra4x4) != 0) {
      if (ParseIntra4x4Modes(d) < 0) {
        return kH264SyntaxError;
      }
    } else {
      const int32_t mode = H264CheckIntraMode(pDecoder, d.intra16x16PredMode);
      if (mode < 0) {
        return kH264SyntaxError;
      }
      d.intra16x16PredMode = static_cast<int16_t>(mode);
    }
    const int32_t chromaMode =
        H264CheckIntraMode(pDecoder, static_cast<int32_t>(H264ReadUe(pReader)));
    if (chromaMode < 0) {
      return kH264SyntaxError;
    }
    d.intraChromaPredMode = chromaMode;
  }

  if ((mbType & kH264MbIntra16x16) == 0) {
    const uint32_t cbpCode = H264ReadUe(pReader);
    if (cbpCode > kMaxCbpCode) {
      return kH264SyntaxError;
    }
    cbp = (mbType & kH264MbIntra4x4) != 0 ? kIntraCbp[cbpCode] : kInterCbp[cbpCode];
    if (cbp == 0) {
      ClearLumaCounts(d, 0, 24);
      StoreCounts(d);
      return 1;
    }
  }
  const int32_t qpDelta = H264ReadSe(pReader);
  if (qpDelta < kMinQpDelta || qpDelta > kMaxQpDelta) {
    return kH264SyntaxError;
  }
  int32_t qp = d.qp + qpDelta;
  if (qp < 0) {
    qp += kQpCount;
  } else if (qp >= kQpCount) {
    qp -= kQpCount;
  }
  d.qp = qp;
  int32_t qpIndex = qp + d.pps.chromaQpIndexOffset;
  d.chromaQp = H264ChromaQpTable[qpIndex < 0 ? 0 : (qpIndex > 51 ? 51 : qpIndex)];
  if (ParseResidual(d, mbType, cbp) < 0) {
    return kH264SyntaxError;
  }
  StoreCounts(d);
  return 1;
}
