// The plain build of the second MPEG-4 decoder: portable C++ throughout.

#include <cstring>
#include <utility>

#include "Mpeg4BlockPrimitives.h"
#include "Mpeg4V2Decoder.h"
#include "Mpeg4V2Macroblocks.h"
#include "Mpeg4V2Shared.h"

namespace {

// One pass of the inverse transform over the eight rows of `pIn`, each row's results written as a
// column of `pOut`. Products and sums are 32-bit; with 16-bit inputs none can overflow. The results
// are kept as 16-bit values, truncated. A row whose seven higher inputs are 0 gives eight equal
// results, which it takes without the products (the rounding is below the shift, so the same
// values come out).
void TransformPass(const int16_t* pIn, int16_t* pOut, int32_t rounding, int shift) {
  for (int r = 0; r < 8; ++r) {
    const int16_t* x = pIn + 8 * r;
    if ((x[1] | x[2] | x[3] | x[4] | x[5] | x[6] | x[7]) == 0) {
      int16_t value = Mpeg4V2Macroblocks::Wrap16((2048 * x[0] + rounding) >> shift);
      for (int k = 0; k < 8; ++k) {
        pOut[8 * k + r] = value;
      }
      continue;
    }
    int32_t a0 = 2048 * (x[0] + x[4]) + rounding;
    int32_t a1 = 2048 * (x[0] - x[4]) + rounding;
    int32_t b0 = 2676 * x[2] + 1108 * x[6];
    int32_t b1 = 1108 * x[2] - 2676 * x[6];
    int32_t o0 = 2841 * x[1] + 2408 * x[3] + 1609 * x[5] + 565 * x[7];
    int32_t o1 = 2408 * x[1] - 565 * x[3] - 2841 * x[5] - 1609 * x[7];
    int32_t o2 = 1609 * x[1] - 2841 * x[3] + 565 * x[5] + 2408 * x[7];
    int32_t o3 = 565 * x[1] - 1609 * x[3] + 2408 * x[5] - 2841 * x[7];
    const int32_t y[8] = {a0 + b0 + o0, a1 + b1 + o1, a1 - b1 + o2, a0 - b0 + o3,
                          a0 - b0 - o3, a1 - b1 - o2, a1 + b1 - o1, a0 + b0 - o0};
    for (int k = 0; k < 8; ++k) {
      pOut[8 * k + r] = Mpeg4V2Macroblocks::Wrap16(y[k] >> shift);
    }
  }
}

// The four primitives: `kKind` bit 0 horizontal half sample, bit 1 vertical.
template <int kKind>
void Predict(uint8_t* pDestination, const uint8_t* pSource, int32_t columnOffset, int32_t rows,
             int32_t pitch) {
  for (int32_t column : {0, columnOffset}) {
    for (int32_t y = 0; y < rows; ++y) {
      const uint8_t* a = pSource + column + static_cast<std::ptrdiff_t>(y) * pitch;
      uint8_t* d = pDestination + column + static_cast<std::ptrdiff_t>(y) * pitch;
      for (int x = 0; x < 8; ++x) {
        int32_t value = a[x];
        if (kKind == 1) {
          value = (a[x] + a[x + 1] + 1) >> 1;
        } else if (kKind == 2) {
          value = (a[x] + a[x + pitch] + 1) >> 1;
        } else if (kKind == 3) {
          // Two rounded horizontal averages averaged again, not the four-sample bilinear value.
          int32_t upper = (a[x] + a[x + 1] + 1) >> 1;
          int32_t lower = (a[x + pitch] + a[x + pitch + 1] + 1) >> 1;
          value = (upper + lower + 1) >> 1;
        }
        d[x] = static_cast<uint8_t>(value);
      }
    }
  }
}

struct tagPlainBuild {
  static constexpr int32_t kCoefScale = 1;
  // A component outside -31..31 becomes 0, so that no prediction reads past the borders.
  static int32_t LimitVector(int32_t value) { return value < -31 || value > 31 ? 0 : value; }
  static void Idct(int16_t* pBlock, int16_t* pTemp) { Mpeg4V2Idct(pBlock, pTemp); }
  static void PutBlock(const int16_t* pBlock, uint8_t* pDestination, int32_t pitch) {
    Mpeg4PutBlockPortable(pBlock, pDestination, pitch);
  }
  static void AddBlock(const int16_t* pBlock, uint8_t* pDestination, int32_t pitch) {
    Mpeg4AddBlockPortable(pBlock, pDestination, pitch);
  }
  static const Mpeg4V2McFunction* McTable() { return Mpeg4V2McTable; }
};

Mpeg4V2Core& CoreOf(void* pInstance) { return static_cast<Mpeg4DecoderV2*>(pInstance)->core; }

}  // namespace

const Mpeg4V2McFunction Mpeg4V2McTable[4] = {Predict<0>, Predict<1>, Predict<2>, Predict<3>};

void Mpeg4V2Idct(int16_t* pBlock, int16_t* pTemp) {
  TransformPass(pBlock, pTemp, 256, 9);
  TransformPass(pTemp, pBlock, 32768, 16);
}

namespace {

// The own block: the regions and the room to place the instance, rounded up to a multiple of 1024.
std::size_t OwnBlockBytes(const tagMpeg4V2Geometry& /*geometry*/, std::size_t regionBytes) {
  return (regionBytes + 256 + 1023) / 1024 * 1024;
}

constexpr tagMpeg4V2Placement kOwnPlacement = {128, 128};
// At least 32 bytes in, so that the operation slots below the instance lie inside the caller's
// work area.
constexpr tagMpeg4V2Placement kCallerPlacement = {64, 32};

}  // namespace

std::size_t Mpeg4V2WorkAreaBytes(int32_t width, int32_t height) {
  return Mpeg4V2WorkAreaBytesFor(width, height, sizeof(Mpeg4DecoderV2), kCallerPlacement);
}

Mpeg4DecoderV2* Mpeg4V2Init(int32_t width, int32_t height, void* pWorkArea) {
  return reinterpret_cast<Mpeg4DecoderV2*>(Mpeg4V2MakeInstance(
      width, height, pWorkArea, sizeof(Mpeg4DecoderV2), OwnBlockBytes, kOwnPlacement,
      kCallerPlacement, 1024));
}

void* Mpeg4V2SetOutput(void* pInstance, int32_t pitch, uint32_t format) {
  Mpeg4V2ChooseOutput(CoreOf(pInstance), pitch, format, Mpeg4V2ConvertTable, Mpeg4V2FillTable);
  return pInstance;
}

uint32_t Mpeg4V2Decode(void* pInstance, const uint8_t* pData, void* pOutput, uint32_t flags) {
  if (pData == nullptr) {
    return 0;
  }
  Mpeg4V2Core& core = CoreOf(pInstance);
  tagMpeg4V2Header header = Mpeg4V2ReadHeader(pData);
  if (header.length < 8) {
    // No quantiser inside the stated length: nothing to decode (a little-endian length 0 answers
    // 0, as does a big-endian one).
    return header.length;
  }
  CMpeg4V2BitReader reader(Mpeg4V2StreamBytes(core, pData, header), header.length, 32);
  core.predicted = (header.word >> 1) & 1;
  Mpeg4V2SetQuantiser(core, reader.Read(5));
  if (core.quant == 0) {
    // A fill picture: the frames, the reference and the motion state stay as they are.
    reader.Skip(3);
    auto level = static_cast<uint8_t>(reader.Read(8));
    if (pOutput != nullptr) {
      if ((flags & kMpeg4V2RawOutput) != 0) {
        Mpeg4V2FillPlanar(static_cast<uint8_t*>(pOutput), core.width, core.height, core.pitch,
                          level);
      } else if (core.fill != nullptr) {
        // Top-down from the buffer start whatever the pitch's sign: the picture is uniform.
        int32_t stride = core.outStride < 0 ? -core.outStride : core.outStride;
        core.fill(static_cast<uint8_t*>(pOutput), core.width, core.height, stride, level);
      }
    }
    return 8;
  }
  if (core.predicted != 0) {
    Mpeg4V2ExtendBorders(core);
  }
  Mpeg4V2Macroblocks::CDecoder<tagPlainBuild>(core, reader).DecodePicture();
  if (pOutput != nullptr) {
    if ((flags & kMpeg4V2RawOutput) != 0) {
      Mpeg4V2CopyRaw(core, core.curFrame, static_cast<uint8_t*>(pOutput));
    } else if (core.convert != nullptr) {
      Mpeg4V2Planes source = Mpeg4V2PlanesOf(core, core.curFrame);
      if ((flags & kMpeg4V2NoPostFilter) == 0) {
        // The filtered picture goes to the reference frame's buffers, which the next picture
        // overwrites anyway; the unfiltered frame stays the reference.
        Mpeg4V2Deblock(source, core.refFrame, core.width, core.height, core.quant);
        source = Mpeg4V2PlanesOf(core, core.refFrame);
      }
      Mpeg4V2Convert(core, source, pOutput);
    }
  }
  std::swap(core.refFrame, core.curFrame);
  return header.length;
}

void Mpeg4V2Emit(void* pInstance, const uint8_t* pRaw, void* pOutput, uint32_t /*ignored*/) {
  Mpeg4V2Core& core = CoreOf(pInstance);
  if (pOutput == nullptr || pRaw == nullptr || core.convert == nullptr) {
    return;
  }
  // The current frame is free between pictures: it takes the filtered picture.
  Mpeg4V2Deblock(Mpeg4V2RawPlanes(core, pRaw), core.curFrame, core.width, core.height,
                 core.quant);
  Mpeg4V2Convert(core, Mpeg4V2PlanesOf(core, core.curFrame), pOutput);
}

void Mpeg4V2Free(void* pInstance) { Mpeg4V2FreeInstance(pInstance); }
