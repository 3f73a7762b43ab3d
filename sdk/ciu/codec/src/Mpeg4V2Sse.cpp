// The SSE build of the second MPEG-4 decoder. Its inner routines use SSE2 intrinsics; it keeps its
// coefficients in units of 1/16, clamps vector components to -31..31, checks the picture header
// before it decodes, answers the length of every picture that passes those checks (fill pictures
// included), and has its own post filter, colour arithmetic and fills.

#include <emmintrin.h>

#include <cstring>
#include <utility>

#include "Mpeg4BlockPrimitives.h"
#include "Mpeg4V2Decoder.h"
#include "Mpeg4V2Macroblocks.h"
#include "Mpeg4V2Shared.h"
#include "Sse2Lanes.h"

namespace {

using Sse2Lanes::tagWide;

// One pass of the transform on eight lines at once: register k holds input k of the eight lines
// (one line per lane); the results replace them. The constants are the pass's multiples of 2048 x
// sqrt(2) x cos(k pi / 16); sums wrap modulo 2^32 as the lanes do, and bits 16-31 of each sum are
// kept, which the 16-bit result holds exactly.
template <int16_t kC4, int16_t kC1, int16_t kC2, int16_t kC3, int16_t kC5, int16_t kC6,
          int16_t kC7>
void TransformLanes(__m128i* x) {
  using namespace Sse2Lanes;
  tagWide a0 = AddScalar(MultiplyPairs(x[0], x[4], PairConstant(kC4, kC4)), 32768);
  tagWide a1 = AddScalar(MultiplyPairs(x[0], x[4], PairConstant(kC4, -kC4)), 32768);
  tagWide b0 = MultiplyPairs(x[2], x[6], PairConstant(kC2, kC6));
  tagWide b1 = MultiplyPairs(x[2], x[6], PairConstant(kC6, -kC2));
  tagWide o0 = Add(MultiplyPairs(x[1], x[3], PairConstant(kC1, kC3)),
                   MultiplyPairs(x[5], x[7], PairConstant(kC5, kC7)));
  tagWide o1 = Add(MultiplyPairs(x[1], x[3], PairConstant(kC3, -kC7)),
                   MultiplyPairs(x[5], x[7], PairConstant(-kC1, -kC5)));
  tagWide o2 = Add(MultiplyPairs(x[1], x[3], PairConstant(kC5, -kC1)),
                   MultiplyPairs(x[5], x[7], PairConstant(kC7, kC3)));
  tagWide o3 = Add(MultiplyPairs(x[1], x[3], PairConstant(kC7, -kC5)),
                   MultiplyPairs(x[5], x[7], PairConstant(kC3, -kC1)));
  tagWide e0 = Add(a0, b0);
  tagWide e1 = Add(a1, b1);
  tagWide e2 = Subtract(a1, b1);
  tagWide e3 = Subtract(a0, b0);
  x[0] = PackSaturated(ShiftRight<16>(Add(e0, o0)));
  x[7] = PackSaturated(ShiftRight<16>(Subtract(e0, o0)));
  x[1] = PackSaturated(ShiftRight<16>(Add(e1, o1)));
  x[6] = PackSaturated(ShiftRight<16>(Subtract(e1, o1)));
  x[2] = PackSaturated(ShiftRight<16>(Add(e2, o2)));
  x[5] = PackSaturated(ShiftRight<16>(Subtract(e2, o2)));
  x[3] = PackSaturated(ShiftRight<16>(Add(e3, o3)));
  x[4] = PackSaturated(ShiftRight<16>(Subtract(e3, o3)));
}

// The row pass on coefficients in units of 1/16: eight times the 11-bit constants, so each sum is
// 128 times the plain row pass's sum and its bits 16-31 are that sum shifted right by 9.
void RowPass(__m128i* x) {
  TransformLanes<16384, 22728, 21408, 19264, 12872, 8864, 4520>(x);
}

// The column pass with the 11-bit constants, as in the plain build.
void ColumnPass(__m128i* x) { TransformLanes<2048, 2841, 2676, 2408, 1609, 1108, 565>(x); }

__m128i Load8(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
void Store8(uint8_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }

// The four primitives with the rounded byte average: `kKind` bit 0 horizontal, bit 1 vertical.
// The diagonal one averages the two rounded horizontal averages again.
template <int kKind>
void Predict(uint8_t* pDestination, const uint8_t* pSource, int32_t columnOffset, int32_t rows,
             int32_t pitch) {
  for (int32_t column : {0, columnOffset}) {
    const uint8_t* a = pSource + column;
    uint8_t* d = pDestination + column;
    for (int32_t y = 0; y < rows; ++y, a += pitch, d += pitch) {
      __m128i value = Load8(a);
      if (kKind == 1) {
        value = _mm_avg_epu8(value, Load8(a + 1));
      } else if (kKind == 2) {
        value = _mm_avg_epu8(value, Load8(a + pitch));
      } else if (kKind == 3) {
        value = _mm_avg_epu8(_mm_avg_epu8(value, Load8(a + 1)),
                             _mm_avg_epu8(Load8(a + pitch), Load8(a + pitch + 1)));
      }
      Store8(d, value);
    }
  }
}

// Prediction plus residual with signed 16-bit saturation, then saturated to 0..255.
void AddBlock(const int16_t* pBlock, uint8_t* pDestination, int32_t pitch) {
  const __m128i zero = _mm_setzero_si128();
  auto* pRows = reinterpret_cast<const __m128i*>(pBlock);
  for (int y = 0; y < 8; ++y) {
    uint8_t* pRow = pDestination + static_cast<std::ptrdiff_t>(y) * pitch;
    __m128i sum = _mm_adds_epi16(_mm_unpacklo_epi8(Load8(pRow), zero), _mm_load_si128(pRows + y));
    Store8(pRow, _mm_packus_epi16(sum, sum));
  }
}

struct tagSseBuild {
  static constexpr int32_t kCoefScale = 16;
  static int32_t LimitVector(int32_t value) { return value < -31 ? -31 : (value > 31 ? 31 : value); }
  static void Idct(int16_t* pBlock, int16_t* pTemp) { Mpeg4V2SseIdct(pBlock, pTemp); }
  static void PutBlock(const int16_t* pBlock, uint8_t* pDestination, int32_t pitch) {
    Mpeg4PutBlockSse2(pBlock, pDestination, pitch);
  }
  static void AddBlock(const int16_t* pBlock, uint8_t* pDestination, int32_t pitch) {
    ::AddBlock(pBlock, pDestination, pitch);
  }
  static const Mpeg4V2McFunction* McTable() { return Mpeg4V2SseMcTable; }
};

Mpeg4DecoderV2Sse& DecoderOf(void* pInstance) { return *static_cast<Mpeg4DecoderV2Sse*>(pInstance); }

// The own allocation of this build, rounded down to a multiple of 1024 bytes as the build has
// always sized it; never less than the regions need.
std::size_t OwnBlockBytes(const tagMpeg4V2Geometry& g, std::size_t regionBytes) {
  std::size_t pitch = static_cast<std::size_t>(g.pitch);
  std::size_t bytes = 3 * static_cast<std::size_t>(g.height + 16) * pitch +
                      2 * static_cast<std::size_t>(g.mbRows + 1) * (g.mbCols + 2) +
                      2 * (128 * static_cast<std::size_t>(g.mbCols) + 64) + 16 * pitch + 265215;
  bytes = bytes / 1024 * 1024;
  std::size_t needed = regionBytes + 255;
  return bytes >= needed ? bytes : (needed + 1023) / 1024 * 1024;
}

// For an own block and a caller's work area alike: the first 128-byte boundary at least 128 bytes
// in (a caller's work area needs up to 255 bytes in front of the instance).
constexpr tagMpeg4V2Placement kPlacement = {128, 128};

// The post filter's r: quantRound of the last decoded picture, 0 after a fill picture.
int32_t FilterRound(const Mpeg4DecoderV2Sse& decoder) { return decoder.dequantWord[1] / 16; }

}  // namespace

const Mpeg4V2McFunction Mpeg4V2SseMcTable[4] = {Predict<0>, Predict<1>, Predict<2>, Predict<3>};

void Mpeg4V2SseIdct(int16_t* pBlock, int16_t* /*pTemp*/) {
  // The row results stay in registers between the passes.
  Sse2Lanes::TransformRowsThenColumns(pBlock, RowPass, ColumnPass);
}

std::size_t Mpeg4V2SseWorkAreaBytes(int32_t width, int32_t height) {
  return Mpeg4V2WorkAreaBytesFor(width, height, sizeof(Mpeg4DecoderV2Sse), kPlacement);
}

Mpeg4DecoderV2Sse* Mpeg4V2SseInit(int32_t width, int32_t height, void* pWorkArea) {
  // DC 1024 in units of 1/16.
  return reinterpret_cast<Mpeg4DecoderV2Sse*>(Mpeg4V2MakeInstance(
      width, height, pWorkArea, sizeof(Mpeg4DecoderV2Sse), OwnBlockBytes, kPlacement, kPlacement,
      16384));
}

void* Mpeg4V2SseSetOutput(void* pInstance, int32_t pitch, uint32_t format) {
  Mpeg4V2ChooseOutput(DecoderOf(pInstance).core, pitch, format, Mpeg4V2SseConvertTable,
                      Mpeg4V2SseFillTable);
  return pInstance;
}

uint32_t Mpeg4V2SseDecode(void* pInstance, const uint8_t* pData, void* pOutput, uint32_t flags) {
  Mpeg4DecoderV2Sse& decoder = DecoderOf(pInstance);
  Mpeg4V2Core& core = decoder.core;
  const uint32_t previous = 4 * decoder.lengthWords;
  if (pData == nullptr) {
    return previous;
  }
  // Intake: a picture shorter than 8 bytes, a little-endian header with bit 24 set or a
  // big-endian header without its marker bit is not decoded and changes nothing; the answer
  // repeats the last accepted picture's length (0 before any).
  tagMpeg4V2Header header = Mpeg4V2ReadHeader(pData);
  if (header.length < 8 || (header.littleEndian && (header.word & (1u << 24)) != 0) ||
      (header.word & 1) == 0) {
    return previous;
  }
  decoder.lengthWords = header.length / 4;
  CMpeg4V2BitReader reader(Mpeg4V2StreamBytes(core, pData, header), header.length, 32);
  core.predicted = (header.word >> 1) & 1;
  Mpeg4V2SetQuantiser(core, reader.Read(5));
  if (core.quant == 0) {
    decoder.dequantWord[0] = 0;
    decoder.dequantWord[1] = 0;
    reader.Skip(3);
    auto level = static_cast<uint8_t>(reader.Read(8));
    if (pOutput != nullptr) {
      auto* pOut = static_cast<uint8_t*>(pOutput);
      if ((flags & kMpeg4V2RawOutput) != 0) {
        Mpeg4V2FillPlanar(pOut, core.width, core.height, core.pitch, level);
      } else if (core.fill != nullptr) {
        core.fill(pOut + core.outStartOffset, core.width, core.height, core.outStride, level);
      }
    }
    return header.length;
  }
  decoder.dequantWord[0] = static_cast<uint16_t>(32 * core.quant);
  decoder.dequantWord[1] = static_cast<uint16_t>(16 * core.quantRound);
  if (core.predicted != 0) {
    Mpeg4V2ExtendBorders(core);
  }
  Mpeg4V2Macroblocks::CDecoder<tagSseBuild>(core, reader).DecodePicture();
  // The decoded picture becomes the reference first; the current frame's buffers then take the
  // filtered picture for the converter.
  std::swap(core.refFrame, core.curFrame);
  if (pOutput != nullptr) {
    if ((flags & kMpeg4V2RawOutput) != 0) {
      Mpeg4V2CopyRaw(core, core.refFrame, static_cast<uint8_t*>(pOutput));
    } else if (core.convert != nullptr) {
      Mpeg4V2Planes source = Mpeg4V2PlanesOf(core, core.refFrame);
      if ((flags & kMpeg4V2NoPostFilter) == 0) {
        Mpeg4V2SseDeblock(source, core.curFrame, core.width, core.height, FilterRound(decoder));
        source = Mpeg4V2PlanesOf(core, core.curFrame);
      }
      Mpeg4V2Convert(core, source, pOutput);
    }
  }
  return header.length;
}

void Mpeg4V2SseEmit(void* pInstance, const uint8_t* pRaw, void* pOutput, uint32_t /*ignored*/) {
  Mpeg4DecoderV2Sse& decoder = DecoderOf(pInstance);
  Mpeg4V2Core& core = decoder.core;
  if (pOutput == nullptr || pRaw == nullptr || core.convert == nullptr) {
    return;
  }
  Mpeg4V2SseDeblock(Mpeg4V2RawPlanes(core, pRaw), core.curFrame, core.width, core.height,
                    FilterRound(decoder));
  Mpeg4V2Convert(core, Mpeg4V2PlanesOf(core, core.curFrame), pOutput);
}

void Mpeg4V2SseFree(void* pInstance) { Mpeg4V2FreeInstance(pInstance); }
