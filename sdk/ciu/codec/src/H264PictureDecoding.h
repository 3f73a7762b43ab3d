#pragma once

// The routines that turn one slice unit into a picture: the picture loop and the neighbour caches,
// macroblock parsing, motion vector prediction, CAVLC residual blocks, inter prediction,
// reconstruction and deblocking. They work on the decoder instance; H264DecodePicture
// (H264Decoder.h) runs them for one slice.

#include <array>
#include <cstdint>

#include "H264Decoder.h"

// Results of the parsing routines.
inline constexpr int32_t kH264SyntaxError = -1;

// The standard's chroma quantiser QPc of each clipped qPI 0 to 51 (Table 8-15).
extern const uint8_t H264ChromaQpTable[52];

// Dequantisation factors in raster order of a 4x4 block, per QP 0 to 51: v(qp % 6, position)
// << (qp / 6), with the normAdjust4x4 values v of clause 8.5.9 for flat weighting.
extern const std::array<std::array<uint16_t, 16>, 52> H264DequantTable;

// Raster positions of the frame zig-zag scan; AC blocks use it from its second entry.
extern const uint8_t H264ZigzagScan[16];
// Where Intra 16x16 DC coefficient k goes in H264MbCoefficients: coefficient 0 of the block at the
// k-th zig-zag position of the macroblock's 4 x 4 blocks.
extern const uint8_t H264LumaDcPlacement[16];
// Coefficient 0 of the four blocks of one chroma plane, from the plane's first block.
extern const uint8_t H264ChromaDcPlacement[4];

// --- The picture loop and the neighbour state ---

// Fills the caches before a coded macroblock of type `mbType` is parsed: the intra availability
// and the neighbours' Intra 4x4 modes (intra types), the neighbours' total_coeff, and for inter
// types the neighbours' reference indices and motion vectors.
void H264LoadNeighbours(H264Decoder* pDecoder, uint16_t mbType);

// Decodes the current macroblock as P_Skip.
void H264SkipMacroblock(H264Decoder* pDecoder);

// Copies an inter macroblock's 16 motion vectors and four reference indices from the caches to
// the picture's arrays.
void H264StoreMotion(H264Decoder* pDecoder, uint16_t mbType);

// Writes `value` into width x height cache entries from pFirst, `stride` entries apart; entries
// are 1 or 4 bytes (elementSize).
void H264FillCacheRect(void* pFirst, int32_t width, int32_t height, int32_t stride,
                       uint32_t value, int32_t elementSize);

// --- Macroblock layer ---

// Parses the macroblock at mbIndex into the instance. Returns 1, or kH264SyntaxError.
int32_t H264DecodeMacroblock(H264Decoder* pDecoder);

// The predicted Intra 4x4 mode of luma block b: the smaller of the cache entries left of and above
// it, DC (2) when either is not available.
int32_t H264PredIntra4x4Mode(const H264Decoder* pDecoder, int32_t block);

// Replaces the coded Intra 4x4 modes of blocks at a missing edge by the DC variants that read
// only what exists. Returns 0, or kH264SyntaxError for a mode that needs what is missing.
int32_t H264CheckIntra4x4Modes(H264Decoder* pDecoder);

// The 16x16 or chroma mode (0 to 3 as coded) to use with the current neighbours: the DC variants
// for missing edges. kH264SyntaxError for a mode that needs a missing edge or lies outside 0 to 3.
int32_t H264CheckIntraMode(const H264Decoder* pDecoder, int32_t mode);

// --- Motion vector prediction (list 0, the only list of P slices) ---

// The median prediction of a partition whose first luma block is `block` and whose width is
// `width` 4x4 blocks, for reference index `refIndex`.
void H264PredictMv(const H264Decoder* pDecoder, int32_t block, int32_t width, int32_t refIndex,
                   int32_t* pX, int32_t* pY);
// The upper (block 0) or lower (block 8) 16x8 partition.
void H264PredictMv16x8(const H264Decoder* pDecoder, int32_t block, int32_t refIndex, int32_t* pX,
                       int32_t* pY);
// The left (block 0) or right (block 4) 8x16 partition.
void H264PredictMv8x16(const H264Decoder* pDecoder, int32_t block, int32_t refIndex, int32_t* pX,
                       int32_t* pY);
// The P_Skip vector (reference index 0).
void H264PredictSkipMv(const H264Decoder* pDecoder, int32_t* pX, int32_t* pY);

// --- CAVLC residual blocks ---

// Block codes besides the 24 block numbers.
inline constexpr int32_t kH264LumaDcBlock = 25;
inline constexpr int32_t kH264ChromaDcBlock = 26;

// Reads one residual block at the reader's position into pDestination (zero on entry): block code
// 0 to 23 (a 4x4 block, its coefficients scaled by H264DequantTable[qp]; its total_coeff written
// into nonZeroCache), kH264LumaDcBlock or kH264ChromaDcBlock (unscaled, at the DC placements).
// `pScan` gives the position of each coefficient, `maxCoefficients` is 16, 15 or 4. Returns 0, or
// kH264SyntaxError.
int32_t H264DecodeResidualBlock(H264Decoder* pDecoder, int16_t* pDestination, int32_t blockCode,
                                const uint8_t* pScan, int32_t qp, int32_t maxCoefficients);

// --- Reconstruction ---

// Predicts the current macroblock into the current picture and adds its residual. Returns 1.
int32_t H264MbReconstruct(H264Decoder* pDecoder);

// The Intra 16x16 luma DC transform and scaling: the 16 raw DC levels at coefficient 0 of blocks 0
// to 15 become the scaled DC values there.
void H264LumaDcTransform(int16_t* pCoefficients, int32_t qp);

// The chroma DC transform and scaling of one plane's four blocks (from its first block).
void H264ChromaDcTransform(int16_t* pCoefficients, int32_t chromaQp);

// --- Inter prediction ---

// Writes the prediction of the current inter macroblock from referencePictures[0]: the luma runs
// of 16 qpel slots (put 16, 8, 4 from pQpelPut) and the chroma put members (width 8, 4, 2 from
// pChromaPut). The average members are passed for the list-1 predictions that P slices never
// have, and are not called.
void H264InterPredict(H264Decoder* pDecoder, uint8_t* pDstY, uint8_t* pDstCb, uint8_t* pDstCr,
                      const H264QpelFunction* pQpelPut, const H264ChromaMcFunction* pChromaPut,
                      const H264QpelFunction* pQpelAvg, const H264ChromaMcFunction* pChromaAvg);

// One partition whose reference index and vector sit at luma block `block`'s cache entry: one
// luma call (bSquare) or two, `delta` samples apart, and one chroma call per plane of
// `chromaHeight` rows, at (xOffset, yOffset) chroma samples inside the macroblock.
void H264PredictPartition(H264Decoder* pDecoder, int32_t block, bool bSquare,
                          int32_t chromaHeight, int32_t delta, uint8_t* pDstY, uint8_t* pDstCb,
                          uint8_t* pDstCr, int32_t xOffset, int32_t yOffset,
                          const H264QpelFunction* pQpelRun, H264ChromaMcFunction pfnChroma);

// --- Deblocking ---

// Filters the whole current picture (clause 8.7).
void H264DeblockPicture(H264Decoder* pDecoder);

// The boundary strengths of one edge: four per edge, one per 4-sample luma segment.
struct H264EdgeStrengths {
  int32_t bS[4];
};

// The strengths of edge `edge` (0 to 3) of the macroblock at mbIndex in direction 0 (vertical
// edges) or 1 (horizontal edges); edge 0 lies against the left, respectively upper, macroblock,
// which must exist.
H264EdgeStrengths H264EdgeStrength(const H264Decoder* pDecoder, int32_t mbIndex,
                                   int32_t direction, int32_t edge);

// The edge functions: pQ0 is the first q0 sample of the edge, qp the averaged quantiser of its
// two sides. They derive indexA, indexB, alpha, beta and the clipping bounds, and call the
// instance's edge filters.
void H264FilterLumaEdgeV(const H264Decoder* pDecoder, uint8_t* pQ0, int32_t pitch,
                         const int32_t* pBs, int32_t qp);
void H264FilterLumaEdgeH(const H264Decoder* pDecoder, uint8_t* pQ0, int32_t pitch,
                         const int32_t* pBs, int32_t qp);
void H264FilterChromaEdgeV(const H264Decoder* pDecoder, uint8_t* pQ0, int32_t pitch,
                           const int32_t* pBs, int32_t qp);
void H264FilterChromaEdgeH(const H264Decoder* pDecoder, uint8_t* pQ0, int32_t pitch,
                           const int32_t* pBs, int32_t qp);
