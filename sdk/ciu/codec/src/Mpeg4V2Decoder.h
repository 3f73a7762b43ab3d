#pragma once

// The second MPEG-4 decoder (codec type 2) inside: its work area and instance records, and the
// routines of its two builds. The plain build is portable C++; the SSE build uses SSE2 intrinsics
// and differs from the plain build where its results are defined to differ (the vector range, the
// coefficient scale of its transform, its post filter, colour arithmetic and fills, and the intake
// of a picture). Callers reach a decoder through Mpeg4Alt.h; tests and the benchmark use these
// declarations to drive each build and each routine on its own.
//
// An instance is used by one thread at a time. Instances share only constant tables.

#include <cstddef>
#include <cstdint>

// Flags of a decode.
inline constexpr uint32_t kMpeg4V2NoPostFilter = 1;  // convert without the post filter
inline constexpr uint32_t kMpeg4V2RawOutput = 2;     // hand the frame out raw; wins over bit 0

// Output format words: bits 0-2 bytes per pixel, bits 8-10 the format index.
inline constexpr uint32_t kMpeg4V2Yuy2 = 0x0102;
inline constexpr uint32_t kMpeg4V2Bgrx32 = 0x0204;
inline constexpr uint32_t kMpeg4V2Bgr24 = 0x0303;
inline constexpr uint32_t kMpeg4V2Rgb565 = 0x0402;
inline constexpr uint32_t kMpeg4V2Rgb555 = 0x0502;
inline constexpr uint32_t kMpeg4V2I420 = 0x0601;

// One frame: the first visible luma sample and the first visible U sample; V of a chroma row
// starts pitch / 2 bytes after its U. Luma rows carry 16 border bytes on each side and the plane
// 16 border rows above and below; chroma rows carry 8 border bytes around U and around V, and the
// plane 8 border rows.
struct Mpeg4V2Frame {
  uint8_t* luma;
  uint8_t* chroma;
};

// What a post filter or a converter reads: the same layout, any source.
struct Mpeg4V2Planes {
  const uint8_t* luma;
  const uint8_t* chroma;
  int32_t pitch;
};

// One decoded intra block for the prediction of its neighbours: [0] the reconstructed DC, [1..7]
// coefficients 1..7 of the first row, [8] the quantised DC level, [9..15] coefficients 8, 16, ...,
// 56 of the first column, all after AC prediction and in the build's coefficient units.
struct Mpeg4V2PredRecord {
  int16_t values[16];
};

// A converter writes width x height pixels of its format from the first output row on, rows
// outStride bytes apart (negative: upwards).
using Mpeg4V2ConvertFunction = void (*)(const Mpeg4V2Planes& source, int32_t width,
                                        int32_t height, uint8_t* pFirstRow, int32_t outStride);
// A fill writes a uniform grey picture of its format from the first row on, rows pitch apart.
using Mpeg4V2FillFunction = void (*)(uint8_t* pFirstRow, int32_t width, int32_t height,
                                     int32_t pitch, uint8_t level);

// A motion compensation primitive: two columns of 8 samples, the second `columnOffset` bytes right
// of the first in source and destination, for `rows` rows, one pitch for both.
using Mpeg4V2McFunction = void (*)(uint8_t* pDestination, const uint8_t* pSource,
                                   int32_t columnOffset, int32_t rows, int32_t pitch);

// The state both builds keep.
struct Mpeg4V2Core {
  void* ownBlock;  // the allocation the init made; null for a caller's work area

  // Geometry: sizes rounded up to multiples of 16, pitch = width + 32.
  uint16_t pitch;
  uint16_t width;
  uint16_t height;
  uint8_t mbCols;
  uint8_t mbRows;
  uint16_t mbRowAdvance;  // 16 x pitch - width

  // The picture being decoded (the last one after a decode).
  uint8_t quant;       // 0 marks a fill picture
  uint8_t quantTwice;  // 2 x quant
  uint8_t quantRound;  // quant when odd, quant - 1 when even (kept in 8 bits)
  uint8_t dcScalerLuma;
  uint8_t dcScalerChroma;
  uint32_t predicted;  // 1 for a predicted picture
  uint32_t cbp;        // bit 5 block 0 ... bit 0 block 5

  Mpeg4V2Frame refFrame;  // the reference: the last decoded picture
  Mpeg4V2Frame curFrame;  // the frame being decoded; between pictures the output scratch

  // Output, chosen by the set-output operation.
  Mpeg4V2ConvertFunction convert;  // null: no delivery
  Mpeg4V2FillFunction fill;
  int16_t outStride;
  int16_t outRowSkip;      // 2 x outStride - bytes per pixel x width (low 16 bits)
  int32_t outStartOffset;  // (height - 1) x |pitch| for a negative pitch, else 0

  uint16_t* mvState;  // the motion state entry of the first macroblock
  uint8_t* predRowCur;
  uint8_t* predRowPrev;
  uint8_t* streamBuf;  // receives a little-endian picture in stream byte order

  Mpeg4V2PredRecord defaultLumaRecord;
  Mpeg4V2PredRecord defaultChromaRecord;
  alignas(16) int16_t coefBlocks[6][64];
  alignas(16) int16_t idctTemp[64];
};

// The instance record of the plain build.
struct Mpeg4DecoderV2 {
  Mpeg4V2Core core;
};

// The instance record of the SSE build.
struct Mpeg4DecoderV2Sse {
  Mpeg4V2Core core;
  uint32_t lengthWords;     // length / 4 of the last picture that passed the intake checks
  uint16_t dequantWord[2];  // 32 x quant and 16 x quantRound; 0 after a fill picture
};

// The four operations, in the four pointer-sized slots just below an instance (32 bytes).
struct Mpeg4V2Operations {
  void* (*setOutput)(void* pInstance, int32_t pitch, uint32_t format);
  uint32_t (*decode)(void* pInstance, const uint8_t* pData, void* pOutput, uint32_t flags);
  void (*emit)(void* pInstance, const uint8_t* pRaw, void* pOutput, uint32_t ignored);
  void (*release)(void* pInstance);
};
static_assert(sizeof(Mpeg4V2Operations) == 32);

inline Mpeg4V2Operations* Mpeg4V2OperationsOf(void* pInstance) {
  return reinterpret_cast<Mpeg4V2Operations*>(static_cast<uint8_t*>(pInstance) -
                                              sizeof(Mpeg4V2Operations));
}

// Bytes of a raw picture: pitch x height luma bytes, then pitch x height / 2 chroma bytes (U at the
// start of each row, V at pitch / 2).
inline std::size_t Mpeg4V2RawPictureBytes(const Mpeg4V2Core& core) {
  return static_cast<std::size_t>(core.pitch) * core.height * 3 / 2;
}

// Work areas. Sizes are rounded up to multiples of 16; width and height must be 1 or more and
// leave at most 255 macroblock columns and rows. A caller's work area must hold the bytes these
// functions name (0 for a size neither build takes); the instance then sits inside it.
std::size_t Mpeg4V2WorkAreaBytes(int32_t width, int32_t height);
std::size_t Mpeg4V2SseWorkAreaBytes(int32_t width, int32_t height);

// The plain build. Init returns the instance (null for sizes it cannot hold or when the heap has
// no room); the caller stores the operations in front of it.
Mpeg4DecoderV2* Mpeg4V2Init(int32_t width, int32_t height, void* pWorkArea);
void* Mpeg4V2SetOutput(void* pInstance, int32_t pitch, uint32_t format);
uint32_t Mpeg4V2Decode(void* pInstance, const uint8_t* pData, void* pOutput, uint32_t flags);
void Mpeg4V2Emit(void* pInstance, const uint8_t* pRaw, void* pOutput, uint32_t ignored);
void Mpeg4V2Free(void* pInstance);

// The SSE build, with the same arguments.
Mpeg4DecoderV2Sse* Mpeg4V2SseInit(int32_t width, int32_t height, void* pWorkArea);
void* Mpeg4V2SseSetOutput(void* pInstance, int32_t pitch, uint32_t format);
uint32_t Mpeg4V2SseDecode(void* pInstance, const uint8_t* pData, void* pOutput, uint32_t flags);
void Mpeg4V2SseEmit(void* pInstance, const uint8_t* pRaw, void* pOutput, uint32_t ignored);
void Mpeg4V2SseFree(void* pInstance);

// The inverse transforms of the two builds on one block in place: the plain one on dequantised
// coefficients, the SSE one on coefficients in units of 1/16. Both use `temp` between the passes.
void Mpeg4V2Idct(int16_t* pBlock, int16_t* pTemp);
void Mpeg4V2SseIdct(int16_t* pBlock, int16_t* pTemp);

// The motion compensation primitives of each build, indexed 2 x vertical half + horizontal half:
// copy, half horizontal, half vertical, both (the average of the two rounded horizontal averages).
extern const Mpeg4V2McFunction Mpeg4V2McTable[4];
extern const Mpeg4V2McFunction Mpeg4V2SseMcTable[4];

// The post filters: source planes to destination planes of the same pitch, luma width x height and
// chroma width / 2 x height / 2. The plain filter takes the quantiser q, the SSE filter r.
void Mpeg4V2Deblock(const Mpeg4V2Planes& source, const Mpeg4V2Frame& destination, int32_t width,
                    int32_t height, int32_t q);
void Mpeg4V2SseDeblock(const Mpeg4V2Planes& source, const Mpeg4V2Frame& destination,
                       int32_t width, int32_t height, int32_t r);
// One plane of each filter (pitch shared by source and destination).
void Mpeg4V2DeblockPlane(const uint8_t* pSource, uint8_t* pDestination, int32_t planeWidth,
                         int32_t planeHeight, int32_t pitch, int32_t q);
void Mpeg4V2SseDeblockPlane(const uint8_t* pSource, uint8_t* pDestination, int32_t planeWidth,
                            int32_t planeHeight, int32_t pitch, int32_t r);

// The converters and fills by format index 1 to 6 (entries 0 and 7 are null).
extern const Mpeg4V2ConvertFunction Mpeg4V2ConvertTable[8];
extern const Mpeg4V2FillFunction Mpeg4V2FillTable[8];
extern const Mpeg4V2ConvertFunction Mpeg4V2SseConvertTable[8];
extern const Mpeg4V2FillFunction Mpeg4V2SseFillTable[8];

// The planar converter and fill both builds use (index 6; the fill also serves raw pictures with
// the frame pitch: luma level, every chroma sample 128).
void Mpeg4V2ToI420(const Mpeg4V2Planes& source, int32_t width, int32_t height, uint8_t* pFirstRow,
                   int32_t outStride);
void Mpeg4V2FillPlanar(uint8_t* pOutput, int32_t width, int32_t height, int32_t pitch,
                       uint8_t level);
