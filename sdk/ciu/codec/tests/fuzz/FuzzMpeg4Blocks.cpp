// libFuzzer target: the MPEG-4 decoder instance (codec type 0) driven the way a picture decoder
// drives it with what it reads from a stream: motion vectors into the grids, macroblock modes and
// positions, the rounding control, and coefficient blocks dequantised, transformed and put or
// added into the picture, then the edges of the reconstructed planes extended for the next
// prediction. The library has no bitstream parser for this type; these are the parts that take
// the stream's values.
//
// Input: byte 0 the picture size, byte 1 the processor level the instance is made for (portable,
// MMX or SSE2 routines); then macroblocks of 30 bytes each:
//   kind (low 2 bits: P, B one direction, B both, intra; bit 2 rounding; bits 3-4 the mode),
//   mbX, mbY (taken modulo the picture's macroblocks, as a decoder keeps them inside it),
//   four vectors of two big-endian 16-bit components (half samples) into grids 0 to 3 (grid 1
//   is also the backward vector),
//   qp (1 to 31), a byte with the first coefficient to dequantise (bit 0) and the block (the
//   rest, modulo 6: four luma blocks, U, V), and three coefficients (position, big-endian value).
// Every read and write must stay inside the instance's pictures (AddressSanitizer watches the
// buffers, which are allocated at their exact size).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "CpuLevel.h"
#include "Mpeg4Decoder.h"
#include "Mpeg4MotionCompensation.h"

namespace {

struct tagSize {
  int32_t width;
  int32_t height;
};

// Small pictures keep the runs fast; 784 x 640 is the largest the grids hold.
constexpr tagSize kSizes[] = {{16, 16}, {32, 16}, {16, 48}, {48, 32}, {176, 144}, {784, 640}};
constexpr int32_t kLevels[] = {kCpuLevelNone, kCpuLevelMmx, kCpuLevelSse2};
constexpr std::size_t kMacroblockBytes = 30;

int16_t BigEndian16(const uint8_t* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }

// The 8x8 block (0..3 luma, 4 U, 5 V) of a macroblock in the current picture.
uint8_t* BlockOrigin(const Mpeg4Decoder& decoder, int32_t mbX, int32_t mbY, int32_t block,
                     int32_t& stride) {
  if (block < 4) {
    stride = decoder.lumaStride;
    return decoder.planeOrigin[kMpeg4CurPicture][0] +
           static_cast<int64_t>(mbY * 16 + (block / 2) * 8) * stride + mbX * 16 + (block % 2) * 8;
  }
  stride = decoder.chromaStride;
  return decoder.planeOrigin[kMpeg4CurPicture][block - 3] + static_cast<int64_t>(mbY * 8) * stride +
         mbX * 8;
}

// One instance per size and level for the whole run (making the large ones costs more than a
// run of the rest), set back before each input to what creation leaves: the vector grids zero, the
// rounding control 0 and the pictures cleared.
Mpeg4Decoder& Instance(std::size_t sizeIndex, std::size_t levelIndex) {
  static Mpeg4Decoder* s_apInstances[std::size(kSizes)][std::size(kLevels)] = {};
  Mpeg4Decoder*& pDecoder = s_apInstances[sizeIndex][levelIndex];
  if (pDecoder == nullptr) {
    CpuLevelTesting::ForceLevel(kLevels[levelIndex]);
    pDecoder = Mpeg4DecoderCreate(kSizes[sizeIndex].width, kSizes[sizeIndex].height);
    CpuLevelTesting::ClearForcedLevel();
    if (pDecoder == nullptr) __builtin_trap();
  }
  Mpeg4Decoder& decoder = *pDecoder;
  std::memset(decoder.mvGridX, 0, sizeof decoder.mvGridX);
  std::memset(decoder.mvGridY, 0, sizeof decoder.mvGridY);
  decoder.roundingControl = 0;
  const std::size_t pictureBytes =
      static_cast<std::size_t>(Mpeg4PictureBufferBytes(decoder.lumaStride, decoder.lumaRows));
  for (uint8_t* pBase : {decoder.planeBase[kMpeg4CurPicture][0], decoder.planeBase[kMpeg4RefPicture][0],
                         decoder.backRefPicture.planeBase[0], decoder.backPredPicture.planeBase[0]}) {
    std::memset(pBase, 0, pictureBytes);
  }
  return decoder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  if (size < 2) return 0;
  Mpeg4Decoder& decoder = Instance(pData[0] % std::size(kSizes), pData[1] % std::size(kLevels));

  alignas(16) int16_t aBlock[64];
  for (std::size_t at = 2; at + kMacroblockBytes <= size; at += kMacroblockBytes) {
    const uint8_t* p = pData + at;
    const int32_t kind = p[0] & 3;
    decoder.roundingControl = (p[0] >> 2) & 1;
    const int32_t mode = (p[0] >> 3) & 3;
    const int32_t mbX = p[1] % decoder.macroblockColumns;
    const int32_t mbY = p[2] % decoder.macroblockRows;
    for (int grid = 0; grid < 4; ++grid) {
      decoder.mvGridX[grid][mbY + 1][mbX + 1] = BigEndian16(p + 3 + grid * 4);
      decoder.mvGridY[grid][mbY + 1][mbX + 1] = BigEndian16(p + 5 + grid * 4);
    }
    switch (kind) {
      case 0:
        Mpeg4PredictInterMacroblock(&decoder, mbX, mbY, mode);
        break;
      case 1:
        Mpeg4PredictDirectional(&decoder, mbX, mbY, mode, decoder.backPredPicture.planeOrigin);
        break;
      case 2:
        Mpeg4PredictBidirectional(&decoder, mbX, mbY);
        break;
      default:
        break;
    }
    // One block of prediction error (or of samples, for an intra macroblock).
    std::memset(aBlock, 0, sizeof aBlock);
    const int32_t qp = 1 + p[19] % 31;
    const int32_t first = p[20] & 1;
    for (int i = 0; i < 3; ++i) aBlock[p[21 + i * 3] & 63] = BigEndian16(p + 22 + i * 3);
    decoder.blockOps.dequant(qp, aBlock, first);
    decoder.blockOps.idct(aBlock);
    int32_t stride = 0;
    uint8_t* pDestination = BlockOrigin(decoder, mbX, mbY, (p[20] >> 1) % 6, stride);
    if (kind == 3) {
      decoder.blockOps.putBlock(aBlock, pDestination, stride);
    } else {
      decoder.blockOps.addBlock(aBlock, pDestination, stride);
    }
  }
  // The reconstructed picture's borders, as a decoder extends them before the next picture.
  decoder.blockOps.extendEdges(decoder.planeOrigin[kMpeg4CurPicture][0], decoder.lumaStride,
                               decoder.width, decoder.height, decoder.borderWidth);
  for (int plane = 1; plane < 3; ++plane) {
    decoder.blockOps.extendEdges(decoder.planeOrigin[kMpeg4CurPicture][plane], decoder.chromaStride,
                                 decoder.chromaWidth, decoder.chromaHeight, decoder.borderWidth / 2);
  }

  return 0;
}
