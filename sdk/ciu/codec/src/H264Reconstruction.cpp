// Macroblock reconstruction: the intra or inter prediction, the two DC transforms (clauses
// 8.5.10 and 8.5.11) and the residual of every 4x4 block that has one, written into the current
// picture before the next macroblock is parsed.

#include <array>
#include <cstring>

#include "H264PictureDecoding.h"

namespace {

// normAdjust4x4 of clause 8.5.9 for positions with both coordinates even, both odd, and mixed.
constexpr int32_t kNormAdjust[6][3] = {{10, 16, 13}, {11, 18, 14}, {13, 20, 16},
                                       {14, 23, 18}, {16, 25, 20}, {18, 29, 23}};

constexpr std::array<std::array<uint16_t, 16>, 52> MakeDequantTable() {
  std::array<std::array<uint16_t, 16>, 52> table{};
  for (int32_t qp = 0; qp < 52; ++qp) {
    for (int32_t position = 0; position < 16; ++position) {
      const int32_t i = position / 4;
      const int32_t j = position % 4;
      const int32_t kind = (i % 2 == 0 && j % 2 == 0) ? 0 : ((i % 2 == 1 && j % 2 == 1) ? 1 : 2);
      table[qp][position] = static_cast<uint16_t>(kNormAdjust[qp % 6][kind] << (qp / 6));
    }
  }
  return table;
}

constexpr int32_t kLumaBlocks = 16;
constexpr int32_t kCbFirstBlock = 16;
constexpr int32_t kCrFirstBlock = 20;

// Adds the residual of each block in [first, first + count) that has coefficients; a block whose
// only value is a transformed DC has a count of 0 and is found by that value.
void AddResiduals(H264Decoder& d, uint8_t* pDst, int32_t pitch, int32_t first, int32_t count) {
  for (int32_t block = first; block < first + count; ++block) {
    int16_t* pBlock = d.coefficients + 16 * block;
    if (d.nonZeroCache[H264BlockCacheIndex[block]] != 0 || pBlock[0] != 0) {
      d.idctAdd(pDst + d.blockOffset[block], pBlock, pitch);
    }
  }
}

void PredictIntra4x4(H264Decoder& d, uint8_t* pDstY) {
  const int32_t pitch = d.lumaStride;
  for (int32_t block = 0; block < kLumaBlocks; ++block) {
    const int32_t mode = d.intra4x4ModeCache[H264BlockCacheIndex[block]];
    uint8_t* pDst = pDstY + d.blockOffset[block];
    const uint8_t* pTopRight = nullptr;
    uint8_t substitute[4];
    if (mode == 3 || mode == 7) {  // diagonal down-left and vertical-left read the top-right
      if ((d.topRightAvailable & (1 << (15 - block))) != 0) {
        pTopRight = pDst - pitch + 4;
      } else {
        // Clause 8.3.1.2: missing top-right samples repeat the last sample above the block.
        std::memset(substitute, pDst[-pitch + 3], sizeof substitute);
        pTopRight = substitute;
      }
    }
    d.intraPred.pred4x4[mode](pDst, pTopRight, pitch);
    int16_t* pBlock = d.coefficients + 16 * block;
    if (d.nonZeroCache[H264BlockCacheIndex[block]] != 0) {
      d.idctAdd(pDst, pBlock, pitch);  // the next block predicts from these samples
    }
  }
}

}  // namespace

constinit const std::array<std::array<uint16_t, 16>, 52> H264DequantTable = MakeDequantTable();

void H264LumaDcTransform(int16_t* pCoefficients, int32_t qp) {
  // c[i][j]: the level of the block at row i, column j of the macroblock's 4 x 4 blocks.
  static constexpr uint8_t kBlockAt[4][4] = {
      {0, 1, 4, 5}, {2, 3, 6, 7}, {8, 9, 12, 13}, {10, 11, 14, 15}};
  int32_t rows[4][4];
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t c0 = pCoefficients[16 * kBlockAt[i][0]];
    const int32_t c1 = pCoefficients[16 * kBlockAt[i][1]];
    const int32_t c2 = pCoefficients[16 * kBlockAt[i][2]];
    const int32_t c3 = pCoefficients[16 * kBlockAt[i][3]];
    // One row times H: (1 1 1 1), (1 1 -1 -1), (1 -1 -1 1), (1 -1 1 -1) as columns.
    rows[i][0] = c0 + c1 + c2 + c3;
    rows[i][1] = c0 + c1 - c2 - c3;
    rows[i][2] = c0 - c1 - c2 + c3;
    rows[i][3] = c0 - c1 + c2 - c3;
  }
  const int32_t scale = H264DequantTable[qp][0];
  for (int32_t j = 0; j < 4; ++j) {
    const int32_t r0 = rows[0][j];
    const int32_t r1 = rows[1][j];
    const int32_t r2 = rows[2][j];
    const int32_t r3 = rows[3][j];
    const int32_t f[4] = {r0 + r1 + r2 + r3, r0 + r1 - r2 - r3, r0 - r1 - r2 + r3,
                          r0 - r1 + r2 - r3};
    for (int32_t i = 0; i < 4; ++i) {
      pCoefficients[16 * kBlockAt[i][j]] = static_cast<int16_t>((f[i] * scale + 2) >> 2);
    }
  }
}

void H264ChromaDcTransform(int16_t* pCoefficients, int32_t chromaQp) {
  const int32_t c0 = pCoefficients[0];
  const int32_t c1 = pCoefficients[16];
  const int32_t c2 = pCoefficients[32];
  const int32_t c3 = pCoefficients[48];
  const int32_t a = c0 + c1;
  const int32_t b = c0 - c1;
  const int32_t c = c2 + c3;
  const int32_t e = c2 - c3;
  const int32_t scale = H264DequantTable[chromaQp][0];
  pCoefficients[0] = static_cast<int16_t>(((a + c) * scale) >> 1);
  pCoefficients[16] = static_cast<int16_t>(((b + e) * scale) >> 1);
  pCoefficients[32] = static_cast<int16_t>(((a - c) * scale) >> 1);
  pCoefficients[48] = static_cast<int16_t>(((b - e) * scale) >> 1);
}

int32_t H264MbReconstruct(H264Decoder* pDecoder) {
  H264Decoder& d = *pDecoder;
  const uint16_t mbType = d.mbTypes[d.mbIndex];
  const H264Picture& picture = *d.currentPicture;
  const std::ptrdiff_t lumaOffset =
      16 * (static_cast<std::ptrdiff_t>(d.mbY) * d.lumaStride + d.mbX);
  const std::ptrdiff_t chromaOffset =
      8 * (static_cast<std::ptrdiff_t>(d.mbY) * d.chromaStride + d.mbX);
  uint8_t* pDstY = picture.luma + lumaOffset;
  uint8_t* pDstCb = picture.cb + chromaOffset;
  uint8_t* pDstCr = picture.cr + chromaOffset;
  if ((mbType & kH264MbIntraAny) == 0) {
    H264InterPredict(pDecoder, pDstY, pDstCb, pDstCr, &d.qpel[kH264QpelPut16], &d.chromaMc[0],
                     &d.qpel[kH264QpelAvg16], &d.chromaMc[3]);
    if ((mbType & kH264MbSkip) != 0) {
      return 1;  // a skipped macroblock has no residual
    }
    AddResiduals(d, pDstY, d.lumaStride, 0, kLumaBlocks);
  } else {
    d.intraPred.predChroma[d.intraChromaPredMode](pDstCb, d.chromaStride);
    d.intraPred.predChroma[d.intraChromaPredMode](pDstCr, d.chromaStride);
    if ((mbType & kH264MbIntra4x4) != 0) {
      PredictIntra4x4(d, pDstY);
    } else {
      d.intraPred.pred16x16[d.intra16x16PredMode](pDstY, d.lumaStride);
      H264LumaDcTransform(d.coefficients, d.qp);
      AddResiduals(d, pDstY, d.lumaStride, 0, kLumaBlocks);
    }
  }
  H264ChromaDcTransform(d.coefficients + 16 * kCbFirstBlock, d.chromaQp);
  H264ChromaDcTransform(d.coefficients + 16 * kCrFirstBlock, d.chromaQp);
  AddResiduals(d, pDstCb, d.chromaStride, kCbFirstBlock, 4);
  AddResiduals(d, pDstCr, d.chromaStride, kCrFirstBlock, 4);
  return 1;
}
