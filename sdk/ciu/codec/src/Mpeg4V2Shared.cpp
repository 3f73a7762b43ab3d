#include "Mpeg4V2Shared.h"

#include <cstring>

#include "AlignedAlloc.h"
#include "Mpeg4BlockPrimitives.h"
#include "Mpeg4V2Tables.h"

namespace {

constexpr std::size_t kStreamBufBytes = 262144;  // the largest stated length (262,140) and more
constexpr uint16_t kAboveSentinelEven = 0x91C1;  // reads as (-63, -56)
constexpr uint16_t kAboveSentinelOdd = 0x7F2F;   // reads as (47, 63)
constexpr uint16_t kBorderEntry = 0x0100;        // vector (0, 0)

std::size_t PredRowBytes(const tagMpeg4V2Geometry& geometry) {
  return 128 * static_cast<std::size_t>(geometry.mbCols) + 64;
}

std::size_t MvStateEntries(const tagMpeg4V2Geometry& geometry) {
  return static_cast<std::size_t>(geometry.mbRows + 1) * (geometry.mbCols + 2);
}

std::size_t RoundUp(std::size_t value, std::size_t step) { return (value + step - 1) / step * step; }

// Offsets from the instance start.
struct tagRegions {
  std::size_t predRows;
  std::size_t mvState;
  std::size_t frames;
  std::size_t streamBuf;
  std::size_t end;
};

tagRegions RegionsOf(const tagMpeg4V2Geometry& geometry, std::size_t recordBytes) {
  tagRegions regions{};
  regions.predRows = recordBytes;
  regions.mvState = regions.predRows + 2 * PredRowBytes(geometry);
  // The frames start on a 64-byte boundary of the instance, which is itself 64-byte aligned.
  regions.frames = RoundUp(regions.mvState + 2 * MvStateEntries(geometry), 64);
  std::size_t frameRows = 3 * static_cast<std::size_t>(geometry.height) + 64;
  regions.streamBuf = regions.frames + frameRows * geometry.pitch;
  regions.end = regions.streamBuf + kStreamBufBytes;
  return regions;
}

}  // namespace

bool Mpeg4V2GeometryOf(int32_t width, int32_t height, tagMpeg4V2Geometry& geometry) {
  // The macroblock counts are 8-bit fields: 255 x 16 = 4,080 samples at most each way, which also
  // keeps the pitch and the row steps inside their 16-bit fields.
  if (width < 1 || height < 1 || width > 255 * 16 || height > 255 * 16) {
    return false;
  }
  geometry.width = (width + 15) & ~15;
  geometry.height = (height + 15) & ~15;
  geometry.pitch = geometry.width + 32;
  geometry.mbCols = geometry.width / 16;
  geometry.mbRows = geometry.height / 16;
  return true;
}

std::size_t Mpeg4V2RegionBytes(const tagMpeg4V2Geometry& geometry, std::size_t recordBytes) {
  return RegionsOf(geometry, recordBytes).end;
}

namespace {

uint8_t* PlaceInstance(void* pArea, tagMpeg4V2Placement placement) {
  auto address = reinterpret_cast<std::uintptr_t>(pArea) + placement.minimumOffset;
  address = (address + placement.alignment - 1) / placement.alignment * placement.alignment;
  return reinterpret_cast<uint8_t*>(address);
}

}  // namespace

Mpeg4V2Core* Mpeg4V2MakeInstance(int32_t width, int32_t height, void* pWorkArea,
                                 std::size_t recordBytes,
                                 std::size_t (*pfnOwnBlockBytes)(const tagMpeg4V2Geometry&,
                                                                 std::size_t regionBytes),
                                 tagMpeg4V2Placement own, tagMpeg4V2Placement caller,
                                 int16_t defaultDc) {
  tagMpeg4V2Geometry geometry{};
  if (!Mpeg4V2GeometryOf(width, height, geometry)) {
    return nullptr;
  }
  void* pOwnBlock = nullptr;
  uint8_t* pInstance;
  if (pWorkArea == nullptr) {
    // The allocation is tested: without it no instance exists and no slot is written.
    pOwnBlock = AlignedAlloc(pfnOwnBlockBytes(geometry, Mpeg4V2RegionBytes(geometry, recordBytes)), 16);
    if (pOwnBlock == nullptr) {
      return nullptr;
    }
    pInstance = PlaceInstance(pOwnBlock, own);
  } else {
    pInstance = PlaceInstance(pWorkArea, caller);
  }
  auto* pCore = reinterpret_cast<Mpeg4V2Core*>(pInstance);
  Mpeg4V2LayOut(pCore, recordBytes, geometry, pOwnBlock);
  pCore->defaultLumaRecord.values[0] = defaultDc;
  pCore->defaultChromaRecord.values[0] = defaultDc;
  return pCore;
}

std::size_t Mpeg4V2WorkAreaBytesFor(int32_t width, int32_t height, std::size_t recordBytes,
                                    tagMpeg4V2Placement caller) {
  tagMpeg4V2Geometry geometry{};
  if (!Mpeg4V2GeometryOf(width, height, geometry)) {
    return 0;
  }
  // The instance sits at most minimumOffset + alignment - 1 bytes in.
  return caller.minimumOffset + caller.alignment - 1 + Mpeg4V2RegionBytes(geometry, recordBytes);
}

void Mpeg4V2FreeInstance(void* pInstance) {
  if (pInstance != nullptr) {
    AlignedFree(static_cast<Mpeg4V2Core*>(pInstance)->ownBlock);
  }
}

void Mpeg4V2LayOut(Mpeg4V2Core* pCore, std::size_t recordBytes,
                   const tagMpeg4V2Geometry& geometry, void* pOwnBlock) {
  auto* pbyStart = reinterpret_cast<uint8_t*>(pCore);
  tagRegions regions = RegionsOf(geometry, recordBytes);
  // Everything but the stream buffer is cleared: a predicted picture before any intra picture
  // then predicts from a zeroed frame, never from whatever the memory held. The stream buffer is
  // only ever read where a picture was copied into it.
  std::memset(pbyStart, 0, regions.streamBuf);
  Mpeg4V2Core& core = *pCore;
  core.ownBlock = pOwnBlock;
  core.pitch = static_cast<uint16_t>(geometry.pitch);
  core.width = static_cast<uint16_t>(geometry.width);
  core.height = static_cast<uint16_t>(geometry.height);
  core.mbCols = static_cast<uint8_t>(geometry.mbCols);
  core.mbRows = static_cast<uint8_t>(geometry.mbRows);
  core.mbRowAdvance = static_cast<uint16_t>(16 * geometry.pitch - geometry.width);

  core.predRowCur = pbyStart + regions.predRows;
  core.predRowPrev = core.predRowCur + PredRowBytes(geometry);

  auto* pMvState = reinterpret_cast<uint16_t*>(pbyStart + regions.mvState);
  std::size_t entries = MvStateEntries(geometry);
  std::size_t rowEntries = static_cast<std::size_t>(geometry.mbCols) + 2;
  for (std::size_t i = 0; i < entries; ++i) {
    pMvState[i] = i < rowEntries ? ((i & 1) == 0 ? kAboveSentinelEven : kAboveSentinelOdd)
                                 : kBorderEntry;
  }
  core.mvState = pMvState + rowEntries + 1;

  // Frame rows: 16 border, luma A, 16 shared, luma B, 16 (the last 8 also above chroma A),
  // chroma A, 8 shared, chroma B, 8 border.
  uint8_t* pFrames = pbyStart + regions.frames;
  auto rowAt = [&](std::size_t row) { return pFrames + row * geometry.pitch; };
  std::size_t h = static_cast<std::size_t>(geometry.height);
  core.curFrame = {rowAt(16) + 16, rowAt(48 + 2 * h) + 8};
  core.refFrame = {rowAt(32 + h) + 16, rowAt(56 + 2 * h + h / 2) + 8};
  core.streamBuf = pbyStart + regions.streamBuf;
}

void Mpeg4V2ChooseOutput(Mpeg4V2Core& core, int32_t pitch, uint32_t format,
                         const Mpeg4V2ConvertFunction* pConvertTable,
                         const Mpeg4V2FillFunction* pFillTable) {
  uint32_t index = (format >> 8) & 7;
  uint32_t bytesPerPixel = format & 7;
  // The smallest row each format writes: YUY2 2, BGRX 4, BGR 3, the 16-bit formats 2, planar 1
  // byte per pixel. A pitch outside the 16-bit field or narrower than that row would make the
  // converter write outside the rows the caller means.
  static const int32_t kRowBytesPerPixel[8] = {0, 2, 4, 3, 2, 2, 1, 0};
  int64_t magnitude = pitch < 0 ? -static_cast<int64_t>(pitch) : pitch;
  if (pConvertTable[index] == nullptr || pFillTable[index] == nullptr || pitch < INT16_MIN ||
      pitch > INT16_MAX || magnitude < static_cast<int64_t>(kRowBytesPerPixel[index]) * core.width ||
      (index == 6 && pitch < 0)) {
    // Refused: the current format, converter and fill stay.
    return;
  }
  core.convert = pConvertTable[index];
  core.fill = pFillTable[index];
  core.outStride = static_cast<int16_t>(pitch);
  uint32_t rowBytes = (bytesPerPixel * core.width) & 0xFFFF;
  core.outRowSkip = static_cast<int16_t>(static_cast<uint16_t>(2u * static_cast<uint32_t>(pitch) -
                                                               rowBytes));
  core.outStartOffset = pitch < 0 ? (core.height - 1) * -pitch : 0;
}

tagMpeg4V2Header Mpeg4V2ReadHeader(const uint8_t* pData) {
  tagMpeg4V2Header header{};
  // The header's bit 0 is 1 and its bits 24-31 are 0: its first stored byte has bit 0 set only
  // when the words are stored little-endian.
  header.littleEndian = (pData[0] & 1) != 0;
  uint32_t bytes[4] = {pData[0], pData[1], pData[2], pData[3]};
  header.word = header.littleEndian
                    ? bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24
                    : bytes[3] | bytes[2] << 8 | bytes[1] << 16 | bytes[0] << 24;
  header.length = header.word & 0x3FFFC;
  return header;
}

const uint8_t* Mpeg4V2StreamBytes(Mpeg4V2Core& core, const uint8_t* pData,
                                  const tagMpeg4V2Header& header) {
  if (!header.littleEndian) {
    return pData;
  }
  // Only the stated length is read; it is a multiple of 4 and at most 262,140 bytes.
  for (uint32_t i = 0; i < header.length; i += 4) {
    core.streamBuf[i] = pData[i + 3];
    core.streamBuf[i + 1] = pData[i + 2];
    core.streamBuf[i + 2] = pData[i + 1];
    core.streamBuf[i + 3] = pData[i];
  }
  return core.streamBuf;
}

void Mpeg4V2SetQuantiser(Mpeg4V2Core& core, uint32_t quant) {
  core.quant = static_cast<uint8_t>(quant);
  core.quantTwice = static_cast<uint8_t>(2 * quant);
  core.quantRound = static_cast<uint8_t>(quant + (quant & 1) - 1);
  core.dcScalerLuma = Mpeg4V2LumaDcScaler[quant];
  core.dcScalerChroma = Mpeg4V2ChromaDcScaler[quant];
  core.defaultLumaRecord.values[8] = Mpeg4V2DefaultDcLevel(core.dcScalerLuma);
  core.defaultChromaRecord.values[8] = Mpeg4V2DefaultDcLevel(core.dcScalerChroma);
}

void Mpeg4V2ExtendBorders(const Mpeg4V2Core& core) {
  const int32_t pitch = core.pitch;
  Mpeg4ExtendEdgesPortable(core.refFrame.luma, pitch, core.width, core.height, 16);
  // Chroma rows hold U and V side by side: each half gets its own side borders first, then the
  // whole rows are copied up and down.
  const int32_t chromaWidth = core.width / 2;
  const int32_t chromaHeight = core.height / 2;
  for (int32_t y = 0; y < chromaHeight; ++y) {
    uint8_t* pU = core.refFrame.chroma + static_cast<std::ptrdiff_t>(y) * pitch;
    for (uint8_t* pPlane : {pU, pU + pitch / 2}) {
      std::memset(pPlane - 8, pPlane[0], 8);
      std::memset(pPlane + chromaWidth, pPlane[chromaWidth - 1], 8);
    }
  }
  uint8_t* pFirst = core.refFrame.chroma - 8;
  uint8_t* pLast = pFirst + static_cast<std::ptrdiff_t>(chromaHeight - 1) * pitch;
  for (int32_t i = 1; i <= 8; ++i) {
    std::memcpy(pFirst - static_cast<std::ptrdiff_t>(i) * pitch, pFirst, pitch);
    std::memcpy(pLast + static_cast<std::ptrdiff_t>(i) * pitch, pLast, pitch);
  }
}

void Mpeg4V2CopyRaw(const Mpeg4V2Core& core, const Mpeg4V2Frame& frame, uint8_t* pOutput) {
  std::size_t lumaBytes = static_cast<std::size_t>(core.pitch) * core.height;
  std::memcpy(pOutput, frame.luma, lumaBytes);
  std::memcpy(pOutput + lumaBytes, frame.chroma, lumaBytes / 2);
}
