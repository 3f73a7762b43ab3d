// The picture loop: one slice unit that covers the whole picture in raster order, the roles of the
// two picture buffers, and the neighbour caches that each macroblock is parsed and predicted with.

#include <cstring>

#include "H264PictureDecoding.h"

namespace {

constexpr int32_t kNonZeroCountsPerMb = 24;
constexpr int32_t kIntraEdgeModesPerMb = 8;
constexpr uint8_t kNotAvailableCount = 64;
constexpr int8_t kRefNotAvailable = -2;
constexpr int8_t kRefIntra = -1;
constexpr int8_t kModeNotAvailable = -1;
constexpr int8_t kModeDc = 2;
constexpr uint16_t kSkippedType = kH264MbSkip | kH264Mb16x16 | kH264MbPartition0List0 |
                                  kH264MbPartition1List0;

inline bool IsInterType(uint16_t type) { return (type & kH264MbInterAny) != 0; }

inline uint32_t PackVector(H264MotionVector vector) {
  uint32_t packed;
  std::memcpy(&packed, &vector, sizeof packed);
  return packed;
}

// The reference index and vector that a neighbour block gives: its own when its macroblock is
// inter, else none (an intra macroblock) or not available (no macroblock).
void LoadMotionEntry(H264Decoder& d, int32_t entry, uint16_t type, int32_t block4, int32_t block8) {
  if (IsInterType(type)) {
    d.mvCache[entry] = d.motionVectors[block4];
    d.refCache[entry] = d.refIndices[block8];
  } else {
    d.mvCache[entry] = {0, 0};
    d.refCache[entry] = type != 0 ? kRefIntra : kRefNotAvailable;
  }
}

// Cache entries 3 (top-left), 4 to 7 (top), 8 (top-right) and 11, 19, 27, 35 (left) from the
// neighbours' motion in the current picture. Offsets are relative to the current macroblock's
// first blocks; a neighbour's arrays are read only when it exists.
void LoadMotionNeighbours(H264Decoder& d) {
  const int32_t m = d.mbIndex;
  const int32_t s = d.mbStride;
  const int32_t b4 = d.mbToBlock4[m];
  const int32_t b8 = d.mbToBlock8[m];
  const int32_t s4 = d.block4Stride;
  const int32_t s8 = d.block8Stride;
  const uint16_t typeA = d.mbTypes[m - 1];
  const uint16_t typeB = d.mbTypes[m - s];
  const uint16_t typeC = d.mbTypes[m - s + 1];
  const uint16_t typeD = d.mbTypes[m - s - 1];
  LoadMotionEntry(d, 3, typeD, b4 - s4 - 1, b8 - s8 - 1);
  if (IsInterType(typeB)) {
    std::memcpy(&d.mvCache[4], &d.motionVectors[b4 - s4], 4 * sizeof(H264MotionVector));
    const int8_t left = d.refIndices[b8 - s8];
    const int8_t right = d.refIndices[b8 - s8 + 1];
    d.refCache[4] = d.refCache[5] = left;
    d.refCache[6] = d.refCache[7] = right;
  } else {
    const int8_t ref = typeB != 0 ? kRefIntra : kRefNotAvailable;
    H264FillCacheRect(&d.mvCache[4], 4, 1, 8, 0, 4);
    H264FillCacheRect(&d.refCache[4], 4, 1, 8, static_cast<uint8_t>(ref), 1);
  }
  LoadMotionEntry(d, 8, typeC, b4 - s4 + 4, b8 - s8 + 2);
  if (IsInterType(typeA)) {
    for (int32_t row = 0; row < 4; ++row) {
      d.mvCache[11 + 8 * row] = d.motionVectors[b4 - 1 + row * s4];
    }
    d.refCache[11] = d.refCache[19] = d.refIndices[b8 - 1];
    d.refCache[27] = d.refCache[35] = d.refIndices[b8 - 1 + s8];
  } else {
    const int8_t ref = typeA != 0 ? kRefIntra : kRefNotAvailable;
    for (int32_t entry : {11, 19, 27, 35}) {
      d.mvCache[entry] = {0, 0};
      d.refCache[entry] = ref;
    }
  }
}

// Whether a neighbour's samples may serve intra prediction.
inline bool UsableForIntra(const H264Decoder& d, uint16_t type) {
  return type != 0 && (d.pps.constrainedIntraPred == 0 || (type & kH264MbIntraAny) != 0);
}

// The mode a neighbour that is not Intra 4x4 gives its cache entries.
inline int8_t SubstituteMode(const H264Decoder& d, uint16_t type) {
  if (type == 0 || (IsInterType(type) && d.pps.constrainedIntraPred != 0)) {
    return kModeNotAvailable;
  }
  return kModeDc;
}

void LoadIntraNeighbours(H264Decoder& d, uint16_t mbType) {
  const int32_t m = d.mbIndex;
  const int32_t s = d.mbStride;
  const uint16_t typeA = d.mbTypes[m - 1];
  const uint16_t typeB = d.mbTypes[m - s];
  const uint16_t typeC = d.mbTypes[m - s + 1];
  if (UsableForIntra(d, typeB)) {
    d.topUsable = 0xFFFF;
    d.topRightAvailable = 0xEEEA;
  } else {
    d.topUsable = 0x33FF;
    d.topRightAvailable = 0x26EA;
  }
  d.leftUsable = UsableForIntra(d, typeA) ? 0xFFFF : 0x5F5F;
  if (!UsableForIntra(d, typeC)) {
    d.topRightAvailable &= ~(1 << 10);  // block 5's top-right samples lie in mbAddrC
  }
  if ((mbType & kH264MbIntra4x4) == 0) {
    return;
  }
  int8_t* pModes = d.intra4x4ModeCache;
  if ((typeB & kH264MbIntra4x4) != 0) {
    // mbAddrB's bottom row: blocks 10, 11 and 14 (bytes 4 to 6), then 15 (byte 3).
    const uint8_t* pEdge = d.mbIntraEdgeModes + kIntraEdgeModesPerMb * (m - s);
    pModes[4] = static_cast<int8_t>(pEdge[4]);
    pModes[5] = static_cast<int8_t>(pEdge[5]);
    pModes[6] = static_cast<int8_t>(pEdge[6]);
    pModes[7] = static_cast<int8_t>(pEdge[3]);
  } else {
    std::memset(&pModes[4], SubstituteMode(d, typeB), 4);
  }
  if ((typeA & kH264MbIntra4x4) != 0) {
    // mbAddrA's right column: blocks 5, 7, 13 and 15 (bytes 0 to 3).
    const uint8_t* pEdge = d.mbIntraEdgeModes + kIntraEdgeModesPerMb * (m - 1);
    for (int32_t row = 0; row < 4; ++row) {
      pModes[11 + 8 * row] = static_cast<int8_t>(pEdge[row]);
    }
  } else {
    const int8_t mode = SubstituteMode(d, typeA);
    for (int32_t row = 0; row < 4; ++row) {
      pModes[11 + 8 * row] = mode;
    }
  }
}

void LoadNonZeroNeighbours(H264Decoder& d) {
  const int32_t m = d.mbIndex;
  const int32_t s = d.mbStride;
  uint8_t* pCache = d.nonZeroCache;
  if (d.mbTypes[m - s] != 0) {
    const uint8_t* pCounts = d.mbNonZeroCounts + kNonZeroCountsPerMb * (m - s);
    pCache[4] = pCounts[10];
    pCache[5] = pCounts[11];
    pCache[6] = pCounts[14];
    pCache[7] = pCounts[15];
    pCache[1] = pCounts[18];
    pCache[2] = pCounts[19];
    pCache[25] = pCounts[22];
    pCache[26] = pCounts[23];
  } else {
    std::memset(&pCache[4], kNotAvailableCount, 4);
    pCache[1] = pCache[2] = pCache[25] = pCache[26] = kNotAvailableCount;
  }
  if (d.mbTypes[m - 1] != 0) {
    const uint8_t* pCounts = d.mbNonZeroCounts + kNonZeroCountsPerMb * (m - 1);
    pCache[11] = pCounts[5];
    pCache[19] = pCounts[7];
    pCache[27] = pCounts[13];
    pCache[35] = pCounts[15];
    pCache[8] = pCounts[17];
    pCache[16] = pCounts[19];
    pCache[32] = pCounts[21];
    pCache[40] = pCounts[23];
  } else {
    for (int32_t entry : {11, 19, 27, 35, 8, 16, 32, 40}) {
      pCache[entry] = kNotAvailableCount;
    }
  }
}

// Stores the macroblock's 16 vectors and four reference indices from the caches.
void StoreMotionFromCaches(H264Decoder& d) {
  const int32_t b4 = d.mbToBlock4[d.mbIndex];
  const int32_t b8 = d.mbToBlock8[d.mbIndex];
  for (int32_t row = 0; row < 4; ++row) {
    std::memcpy(&d.motionVectors[b4 + row * d.block4Stride], &d.mvCache[12 + 8 * row],
                4 * sizeof(H264MotionVector));
  }
  d.refIndices[b8] = d.refCache[12];
  d.refIndices[b8 + 1] = d.refCache[14];
  d.refIndices[b8 + d.block8Stride] = d.refCache[28];
  d.refIndices[b8 + d.block8Stride + 1] = d.refCache[30];
}

// Whether the picture about to be decoded keeps the last reference picture: P pictures predict
// from it, and a picture that is not a reference must not overwrite it. A reference I picture
// needs nothing before it and overwrites the picture decoded last.
bool KeepsReference(const H264Decoder& d) {
  return d.sliceType == kH264SliceP || d.nalRefIdc == 0;
}

// The picture loop itself, after the slice was accepted; returns whether every macroblock
// decoded.
bool DecodeMacroblocks(H264Decoder& d) {
  d.skipRun = -1;
  int32_t qpIndex = d.qp + d.pps.chromaQpIndexOffset;
  d.chromaQp = H264ChromaQpTable[qpIndex < 0 ? 0 : (qpIndex > 51 ? 51 : qpIndex)];
  for (d.mbY = 0; d.mbY < d.mbHeight; ++d.mbY) {
    for (d.mbX = 0; d.mbX < d.mbWidth; ++d.mbX) {
      d.mbIndex = d.mbX + d.mbY * d.mbStride;
      if (H264DecodeMacroblock(&d) <= 0 || H264ReaderFailed(&d.reader)) {
        return false;  // a syntax error, or the slice's data ended before this macroblock
      }
      H264MbReconstruct(&d);
    }
  }
  return true;
}

}  // namespace

void H264FillCacheRect(void* pFirst, int32_t width, int32_t height, int32_t stride,
                       uint32_t value, int32_t elementSize) {
  auto* pBytes = static_cast<uint8_t*>(pFirst);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* pRow = pBytes + static_cast<std::ptrdiff_t>(y) * stride * elementSize;
    if (elementSize == 1) {
      std::memset(pRow, static_cast<int>(value & 0xFF), static_cast<std::size_t>(width));
    } else {
      for (int32_t x = 0; x < width; ++x) {
        std::memcpy(pRow + 4 * x, &value, sizeof value);
      }
    }
  }
}

void H264LoadNeighbours(H264Decoder* pDecoder, uint16_t mbType) {
  H264Decoder& d = *pDecoder;
  if ((mbType & kH264MbIntraAny) != 0) {
    LoadIntraNeighbours(d, mbType);
  }
  LoadNonZeroNeighbours(d);
  if (IsInterType(mbType) &&
      (mbType & (kH264MbPartition0List0 | kH264MbPartition1List0)) != 0) {
    LoadMotionNeighbours(d);
    // Places inside or beside the macroblock that are top-right candidates before they are
    // decoded.
    for (int32_t entry : {14, 16, 24, 30, 32}) {
      d.refCache[entry] = kRefNotAvailable;
      d.mvCache[entry] = {0, 0};
    }
  }
}

void H264SkipMacroblock(H264Decoder* pDecoder) {
  H264Decoder& d = *pDecoder;
  std::memset(d.mbNonZeroCounts + kNonZeroCountsPerMb * d.mbIndex, 0, kNonZeroCountsPerMb);
  LoadMotionNeighbours(d);
  int32_t x;
  int32_t y;
  H264PredictSkipMv(&d, &x, &y);
  const H264MotionVector vector = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
  H264FillCacheRect(&d.mvCache[12], 4, 4, 8, PackVector(vector), 4);
  H264FillCacheRect(&d.refCache[12], 4, 4, 8, 0, 1);
  StoreMotionFromCaches(d);
  d.mbTypes[d.mbIndex] = kSkippedType;
  d.mbQp[d.mbIndex] = static_cast<uint8_t>(d.qp);
}

void H264StoreMotion(H264Decoder* pDecoder, uint16_t mbType) {
  H264Decoder& d = *pDecoder;
  if ((mbType & (kH264MbPartition0List0 | kH264MbPartition1List0)) == 0) {
    H264FillCacheRect(&d.mvCache[12], 4, 4, 8, 0, 4);
    H264FillCacheRect(&d.refCache[12], 4, 4, 8, static_cast<uint8_t>(kRefIntra), 1);
  }
  StoreMotionFromCaches(d);
}

int32_t H264DecodePicture(H264Decoder* pDecoder) {
  H264Decoder& d = *pDecoder;
  // Whatever is refused below is refused before the buffers change roles, so the reference stays
  // the picture decoded last. A refused reference picture leaves a gap in the chain of
  // references: the P pictures after it would show a wrong picture, so they are refused as well.
  const bool bAccepted = H264ParseSliceHeader(pDecoder) == 1 && d.firstMbInSlice == 0 &&
                         d.sliceType != kH264SliceB && d.pps.entropyCodingMode == 0;
  if (!bAccepted) {
    if (d.nalRefIdc != 0) {
      d.currentHoldsReference = 0;
      d.referenceUsable = 0;
    }
    return 0;
  }
  // frame_num counts the reference pictures: a picture whose frame_num is neither that of the last
  // reference picture nor the next one follows a reference picture that never arrived. The P
  // pictures from there on would predict from a picture this decoder does not have, so the chain
  // is broken as for a refused reference picture, until an I picture starts it again.
  const bool bIdr = d.idrPicId >= 0;
  const int32_t maxFrameNum = 1 << d.sps.log2MaxFrameNum;
  if (!bIdr && d.prevRefFrameNum >= 0 && d.frameNum != d.prevRefFrameNum &&
      d.frameNum != (d.prevRefFrameNum + 1) % maxFrameNum) {
    d.currentHoldsReference = 0;
    d.referenceUsable = 0;
  }
  if (d.nalRefIdc != 0) {
    d.prevRefFrameNum = d.frameNum;
  }
  if (KeepsReference(d) && d.currentHoldsReference != 0) {
    H264Picture* pLast = d.currentPicture;
    d.currentPicture = d.referencePictures[0];
    d.referencePictures[0] = pLast;
    d.referenceUsable = 1;
  }
  if (d.sliceType == kH264SliceP && d.referenceUsable == 0) {
    if (d.nalRefIdc != 0) {
      d.currentHoldsReference = 0;
    }
    return 0;
  }
  // The current buffer is overwritten from here on.
  d.currentHoldsReference = 0;
  if (!DecodeMacroblocks(d)) {
    if (d.nalRefIdc != 0) {
      d.referenceUsable = 0;
    }
    return 0;
  }
  if (d.deblockEnabled != 0) {
    H264DeblockPicture(pDecoder);
  }
  d.currentHoldsReference = d.nalRefIdc != 0 ? 1 : 0;
  return 1;
}
