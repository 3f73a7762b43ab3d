// Inter prediction of a P macroblock (clause 8.4.2 for one list, without weights): each partition
// from referencePictures[0] through the quarter-sample luma members and the chroma members. A
// vector that reaches further outside the picture than its replicated border first copies the
// area it needs, with the picture's edge samples replicated, into the scratch block.

#include "H264PictureDecoding.h"

namespace {

inline int32_t Clamp(int32_t value, int32_t lowest, int32_t highest) {
  return value < lowest ? lowest : (value > highest ? highest : value);
}

// size x size samples of the plane around (x, y), each place outside the picture taking the
// nearest sample inside it.
void EmulateEdges(uint8_t* pScratch, int32_t stride, const uint8_t* pPlane, int32_t x, int32_t y,
                  int32_t size, int32_t width, int32_t height) {
  for (int32_t row = 0; row < size; ++row) {
    const uint8_t* pSource =
        pPlane + static_cast<std::ptrdiff_t>(Clamp(y + row, 0, height - 1)) * stride;
    uint8_t* pRow = pScratch + static_cast<std::ptrdiff_t>(row) * stride;
    for (int32_t column = 0; column < size; ++column) {
      pRow[column] = pSource[Clamp(x + column, 0, width - 1)];
    }
  }
}

constexpr int32_t kLumaScratchSize = 21;   // 16 samples and the six-tap filter's 2 + 3
constexpr int32_t kChromaScratchSize = 9;  // 8 samples and one more for the bilinear weights

}  // namespace

void H264PredictPartition(H264Decoder* pDecoder, int32_t block, bool bSquare,
                          int32_t chromaHeight, int32_t delta, uint8_t* pDstY, uint8_t* pDstCb,
                          uint8_t* pDstCr, int32_t xOffset, int32_t yOffset,
                          const H264QpelFunction* pQpelRun, H264ChromaMcFunction pfnChroma) {
  H264Decoder& d = *pDecoder;
  const int32_t entry = H264BlockCacheIndex[block];
  // The macroblock layer accepts reference index 0 alone: the one picture kept.
  const H264Picture& reference = *d.referencePictures[d.refCache[entry]];
  const H264MotionVector vector = d.mvCache[entry];
  const int32_t qx = vector.x + (8 * d.mbX + xOffset) * 8;
  const int32_t qy = vector.y + (8 * d.mbY + yOffset) * 8;
  const int32_t ix = qx >> 2;
  const int32_t iy = qy >> 2;
  const int32_t fx = qx & 7;
  const int32_t fy = qy & 7;
  const int32_t cx = qx >> 3;
  const int32_t cy = qy >> 3;
  const int32_t ls = d.lumaStride;
  const int32_t cs = d.chromaStride;
  // Decided once for the three planes, as for a 16x16 block: inside these limits every sample the
  // members read lies in the picture or its border (and the spare row after the Cr plane).
  const int32_t mx = fx == 0 ? 16 : 13;
  const int32_t my = fy == 0 ? 16 : 13;
  const bool bEmulate = ix < -mx || iy < -my || ix + 16 > d.width + mx || iy + 16 > d.height + my;

  const uint8_t* pSource =
      reference.luma + ix + static_cast<std::ptrdiff_t>(iy) * ls;
  if (bEmulate) {
    EmulateEdges(d.mcScratch, ls, reference.luma, ix - 2, iy - 2, kLumaScratchSize, d.width,
                 d.height);
    pSource = d.mcScratch + 2 + 2 * ls;
  }
  H264QpelFunction pfnLuma = pQpelRun[(qx & 3) + 4 * (qy & 3)];
  uint8_t* pLuma = pDstY + static_cast<std::ptrdiff_t>(yOffset) * 2 * ls + 2 * xOffset;
  pfnLuma(pLuma, pSource, ls);
  if (!bSquare) {
    pfnLuma(pLuma + delta, pSource + delta, ls);
  }

  const std::ptrdiff_t chromaDestination = static_cast<std::ptrdiff_t>(yOffset) * cs + xOffset;
  const H264Picture* pPlanes = &reference;
  for (int32_t plane = 0; plane < 2; ++plane) {
    const uint8_t* pPlane = plane == 0 ? pPlanes->cb : pPlanes->cr;
    const uint8_t* pChroma = pPlane + cx + static_cast<std::ptrdiff_t>(cy) * cs;
    if (bEmulate) {
      EmulateEdges(d.mcScratch, cs, pPlane, cx, cy, kChromaScratchSize, d.chromaWidth,
                   d.chromaHeight);
      pChroma = d.mcScratch;
    }
    uint8_t* pDst = (plane == 0 ? pDstCb : pDstCr) + chromaDestination;
    pfnChroma(pDst, pChroma, cs, chromaHeight, fx, fy);
  }
}

void H264InterPredict(H264Decoder* pDecoder, uint8_t* pDstY, uint8_t* pDstCb, uint8_t* pDstCr,
                      const H264QpelFunction* pQpelPut, const H264ChromaMcFunction* pChromaPut,
                      const H264QpelFunction* /*pQpelAvg*/,
                      const H264ChromaMcFunction* /*pChromaAvg*/) {
  H264Decoder& d = *pDecoder;
  const uint16_t mbType = d.mbTypes[d.mbIndex];
  const H264QpelFunction* pPut16 = pQpelPut;
  const H264QpelFunction* pPut8 = pQpelPut + kH264QpelPut8;
  const H264QpelFunction* pPut4 = pQpelPut + kH264QpelPut4;
  const H264ChromaMcFunction pfnChroma8 = pChromaPut[0];
  const H264ChromaMcFunction pfnChroma4 = pChromaPut[1];
  const H264ChromaMcFunction pfnChroma2 = pChromaPut[2];
  const int32_t down8 = 8 * d.lumaStride;
  const int32_t down4 = 4 * d.lumaStride;
  if ((mbType & kH264Mb16x16) != 0) {
    H264PredictPartition(pDecoder, 0, true, 8, 0, pDstY, pDstCb, pDstCr, 0, 0, pPut16, pfnChroma8);
    return;
  }
  if ((mbType & kH264Mb16x8) != 0) {
    H264PredictPartition(pDecoder, 0, false, 4, 8, pDstY, pDstCb, pDstCr, 0, 0, pPut8, pfnChroma8);
    H264PredictPartition(pDecoder, 8, false, 4, 8, pDstY, pDstCb, pDstCr, 0, 4, pPut8, pfnChroma8);
    return;
  }
  if ((mbType & kH264Mb8x16) != 0) {
    H264PredictPartition(pDecoder, 0, false, 8, down8, pDstY, pDstCb, pDstCr, 0, 0, pPut8,
                         pfnChroma4);
    H264PredictPartition(pDecoder, 4, false, 8, down8, pDstY, pDstCb, pDstCr, 4, 0, pPut8,
                         pfnChroma4);
    return;
  }
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t x = (i % 2) * 4;
    const int32_t y = (i / 2) * 4;
    const int32_t first = 4 * i;
    const int16_t subType = d.subMbTypes[i];
    if ((subType & kH264Mb16x16) != 0) {  // one 8x8
      H264PredictPartition(pDecoder, first, true, 4, 0, pDstY, pDstCb, pDstCr, x, y, pPut8,
                           pfnChroma4);
    } else if ((subType & kH264Mb16x8) != 0) {  // two 8x4
      H264PredictPartition(pDecoder, first, false, 2, 4, pDstY, pDstCb, pDstCr, x, y, pPut4,
                           pfnChroma4);
      H264PredictPartition(pDecoder, first + 2, false, 2, 4, pDstY, pDstCb, pDstCr, x, y + 2,
                           pPut4, pfnChroma4);
    } else if ((subType & kH264Mb8x16) != 0) {  // two 4x8
      H264PredictPartition(pDecoder, first, false, 4, down4, pDstY, pDstCb, pDstCr, x, y, pPut4,
                           pfnChroma2);
      H264PredictPartition(pDecoder, first + 1, false, 4, down4, pDstY, pDstCb, pDstCr, x + 2, y,
                           pPut4, pfnChroma2);
    } else {  // four 4x4
      for (int32_t j = 0; j < 4; ++j) {
        H264PredictPartition(pDecoder, first + j, true, 2, 0, pDstY, pDstCb, pDstCr,
                             x + (j % 2) * 2, y + (j / 2) * 2, pPut4, pfnChroma2);
      }
    }
  }
}
