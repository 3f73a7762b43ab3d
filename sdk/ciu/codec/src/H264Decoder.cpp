#include "H264Decoder.h"

#include <cstring>

#include "AlignedAlloc.h"
#include "CpuLevel.h"
#include "H264Cavlc.h"
#include "Mpeg4BlockPrimitives.h"

namespace {

constexpr uint8_t kAlignment = 16;
constexpr int32_t kMcScratchBytesPerSample = 68;
constexpr int32_t kMcScratchExtraBytes = 4352;
constexpr int32_t kMotionVectorGuardPairs = 4;
constexpr int32_t kNonZeroCountsPerMb = 24;
constexpr int32_t kIntraEdgeModesPerMb = 8;

// Allocates `count` cleared elements on a 16-byte boundary.
template <typename T>
T* AllocateCleared(std::size_t count) {
  auto* pBlock = static_cast<T*>(AlignedAlloc(sizeof(T) * count, kAlignment));
  if (pBlock != nullptr) {
    std::memset(static_cast<void*>(pBlock), 0, sizeof(T) * count);
  }
  return pBlock;
}

// Picture buffer bytes: the three planes, then one spare chroma row and 16 bytes that a chroma
// block at the bottom-right limit of the Cr plane reads (with weight 0).
std::size_t PictureBytes(int32_t lumaStride, int32_t lumaRows, int32_t chromaStride,
                         int32_t chromaRows) {
  return static_cast<std::size_t>(lumaStride) * (lumaRows + chromaRows) +
         static_cast<std::size_t>(chromaStride) + 16;
}

std::size_t MacroblockPlaces(const H264Decoder& decoder) {
  return static_cast<std::size_t>(decoder.maxMbWidth + 1) * (decoder.maxMbHeight + 1);
}

void SetGeometry(H264Decoder& decoder) {
  decoder.width = 16 * decoder.mbWidth;
  decoder.height = 16 * decoder.mbHeight;
  decoder.lumaStride = decoder.width + 2 * kH264LumaBorder;
  decoder.lumaRows = decoder.height + 2 * kH264LumaBorder;
  decoder.chromaWidth = decoder.width / 2;
  decoder.chromaHeight = decoder.height / 2;
  decoder.chromaRows = decoder.lumaRows / 2;
  decoder.chromaStride = decoder.lumaStride / 2;
  decoder.mbStride = decoder.mbWidth + 1;
  decoder.block4Stride = 4 * decoder.mbWidth + 1;
  decoder.block8Stride = 2 * decoder.mbWidth + 1;
}

void PointPlanes(const H264Decoder& decoder, H264Picture& picture) {
  uint8_t* pLuma = picture.allocation;
  uint8_t* pCb = pLuma + static_cast<std::ptrdiff_t>(decoder.lumaStride) * decoder.lumaRows;
  uint8_t* pCr = pCb + static_cast<std::ptrdiff_t>(decoder.chromaStride) * decoder.chromaRows;
  picture.luma = pLuma + kH264LumaBorder * decoder.lumaStride + kH264LumaBorder;
  picture.cb = pCb + kH264ChromaBorder * decoder.chromaStride + kH264ChromaBorder;
  picture.cr = pCr + kH264ChromaBorder * decoder.chromaStride + kH264ChromaBorder;
}

// Luma blocks by their position in the macroblock (clause 6.4.3), then the four blocks of each
// chroma plane.
void FillBlockOffsets(H264Decoder& decoder) {
  for (int block = 0; block < 16; ++block) {
    int x = 8 * ((block >> 2) & 1) + 4 * (block & 1);
    int y = 8 * (block >> 3) + 4 * ((block >> 1) & 1);
    decoder.blockOffset[block] = y * decoder.lumaStride + x;
  }
  for (int block = 16; block < 24; ++block) {
    int k = (block - 16) & 3;
    decoder.blockOffset[block] = 4 * (k >> 1) * decoder.chromaStride + 4 * (k & 1);
  }
}

bool AllocatePicture(const H264Decoder& decoder, H264Picture& picture) {
  picture.allocation = AllocateCleared<uint8_t>(PictureBytes(
      decoder.lumaStride, decoder.lumaRows, decoder.chromaStride, decoder.chromaRows));
  return picture.allocation != nullptr;
}

}  // namespace

void H264RelayoutPictures(H264Decoder* pDecoder) {
  H264Decoder& decoder = *pDecoder;
  // A sequence parameter set of the same size (encoders may repeat it before any picture) keeps
  // the pictures and their roles: the picture decoded last stays current, and the next P picture
  // predicts from it. Another size leaves no picture to predict from.
  const bool bSameSize =
      decoder.width == 16 * decoder.mbWidth && decoder.height == 16 * decoder.mbHeight;
  const bool bRecordCurrent =
      bSameSize && decoder.currentPicture == &decoder.referencePictureRecords[0];
  if (!bSameSize) {
    decoder.currentHoldsReference = 0;
    decoder.referenceUsable = 0;
  }
  SetGeometry(decoder);
  // The guard row above and the guard column (shared by the right end of one row and the left
  // end of the next) read 0: no macroblock there.
  std::memset(decoder.mbTypesAllocation, 0,
              sizeof(uint16_t) * static_cast<std::size_t>(decoder.mbStride) *
                  (decoder.mbHeight + 1));
  decoder.mbTypes = decoder.mbTypesAllocation + decoder.mbStride + 1;
  for (int32_t mbY = 0; mbY < decoder.mbHeight; ++mbY) {
    for (int32_t mbX = 0; mbX < decoder.mbWidth; ++mbX) {
      int32_t index = mbX + mbY * decoder.mbStride;
      decoder.mbToBlock4[index] = static_cast<int16_t>(4 * mbY * decoder.block4Stride + 4 * mbX);
      decoder.mbToBlock8[index] = static_cast<int16_t>(2 * mbY * decoder.block8Stride + 2 * mbX);
    }
  }
  // Only the records that have buffers are laid out, whatever number of reference frames the
  // stream declares.
  for (int32_t k = 0; k < decoder.referenceRecordsAllocated; ++k) {
    PointPlanes(decoder, decoder.referencePictureRecords[k]);
    decoder.referencePictures[k] = &decoder.referencePictureRecords[k];
  }
  PointPlanes(decoder, decoder.workPicture);
  decoder.currentPicture = &decoder.workPicture;
  if (bRecordCurrent) {
    decoder.currentPicture = &decoder.referencePictureRecords[0];
    decoder.referencePictures[0] = &decoder.workPicture;
  }
  std::memset(decoder.intra4x4ModeCache, -1, sizeof decoder.intra4x4ModeCache);
  FillBlockOffsets(decoder);
  int32_t scratchBytes = kMcScratchBytesPerSample * decoder.width + kMcScratchExtraBytes;
  std::memset(decoder.mcScratchAllocation, 0, static_cast<std::size_t>(scratchBytes));
  decoder.mcScratch = decoder.mcScratchAllocation + scratchBytes / 2;
}

void H264InitIntraPred(H264Decoder* pDecoder) { H264FillIntraPredTable(&pDecoder->intraPred); }

void H264InstallDsp(H264Decoder* pDecoder, int32_t cpuLevel) {
  H264Decoder& decoder = *pDecoder;
  const bool bVector = cpuLevel == kCpuLevelSse2;
  decoder.extendBorders = bVector ? Mpeg4ExtendEdgesMmx : Mpeg4ExtendEdgesPortable;
  decoder.idctAdd = bVector ? H264IdctAddSse2 : H264IdctAddPortable;
  const auto& chromaMc = bVector ? H264ChromaMcSse2Members : H264ChromaMcPortableMembers;
  std::memcpy(decoder.chromaMc, chromaMc.data(), sizeof decoder.chromaMc);
  const auto& qpel = bVector ? H264QpelSse2Members : H264QpelPortableMembers;
  std::memcpy(decoder.qpel, qpel.data(), sizeof decoder.qpel);
  decoder.edgeFilters = bVector ? H264VectorEdgeFilters() : H264PortableEdgeFilters();
}

H264Decoder* H264DecoderCreate(int32_t width, int32_t height) {
  if (width < 16 || height < 16 || width % 16 != 0 || height % 16 != 0 ||
      width / 16 > kH264MaxMbWidth || height / 16 > kH264MaxMbHeight) {
    return nullptr;
  }
  auto* pDecoder = AllocateCleared<H264Decoder>(1);
  if (pDecoder == nullptr) {
    return nullptr;
  }
  H264Decoder& decoder = *pDecoder;
  decoder.cpuLevel = GetCpuLevel();
  decoder.coefficients = decoder.mbCoefficients;
  decoder.sps.numRefFrames = 1;
  decoder.referenceRecordsAllocated = 1;
  decoder.activeSpsId = -1;
  decoder.activePpsId = -1;
  decoder.prevRefFrameNum = -1;
  decoder.mbWidth = decoder.maxMbWidth = width / 16;
  decoder.mbHeight = decoder.maxMbHeight = height / 16;
  SetGeometry(decoder);

  // Every array is made for the creation size; a smaller SPS lays itself out inside them.
  const std::size_t places = MacroblockPlaces(decoder);
  decoder.mcScratchBytes = kMcScratchBytesPerSample * width + kMcScratchExtraBytes;
  bool bAllocated =
      (decoder.inputBuffer = static_cast<uint8_t*>(
           AlignedAlloc(kH264InputBufferBytes, kAlignment))) != nullptr &&
      (decoder.mbNonZeroCounts = AllocateCleared<uint8_t>(kNonZeroCountsPerMb * places)) !=
          nullptr &&
      (decoder.mbTypesAllocation = AllocateCleared<uint16_t>(places)) != nullptr &&
      (decoder.mbQp = AllocateCleared<uint8_t>(static_cast<std::size_t>(decoder.mbStride) *
                                               decoder.mbHeight)) != nullptr &&
      (decoder.mbIntraEdgeModes = AllocateCleared<uint8_t>(kIntraEdgeModesPerMb * places)) !=
          nullptr &&
      (decoder.mbToBlock8 = AllocateCleared<int16_t>(places)) != nullptr &&
      (decoder.mbToBlock4 = AllocateCleared<int16_t>(places)) != nullptr &&
      AllocatePicture(decoder, decoder.referencePictureRecords[0]) &&
      AllocatePicture(decoder, decoder.workPicture) &&
      (decoder.motionVectorsAllocation = AllocateCleared<H264MotionVector>(
           static_cast<std::size_t>(decoder.block4Stride) * 4 * decoder.mbHeight +
           kMotionVectorGuardPairs)) != nullptr &&
      (decoder.refIndices = AllocateCleared<int8_t>(
           static_cast<std::size_t>(decoder.block8Stride) * 2 * decoder.mbHeight)) != nullptr &&
      (decoder.mcScratchAllocation = AllocateCleared<uint8_t>(
           static_cast<std::size_t>(decoder.mcScratchBytes))) != nullptr &&
      H264InitCavlcTables(pDecoder);
  if (!bAllocated) {
    // What was taken so far is released; nothing else refers to it.
    H264DecoderFree(pDecoder);
    return nullptr;
  }
  decoder.motionVectors = decoder.motionVectorsAllocation + kMotionVectorGuardPairs;
  H264RelayoutPictures(pDecoder);
  H264InitIntraPred(pDecoder);
  H264InstallDsp(pDecoder, decoder.cpuLevel);
  return pDecoder;
}

void H264DecoderFree(H264Decoder* pDecoder) {
  if (pDecoder == nullptr) {
    return;
  }
  H264Decoder& decoder = *pDecoder;
  // The records released are those that have buffers, not as many as the stream asked for.
  for (int32_t k = 0; k < decoder.referenceRecordsAllocated; ++k) {
    AlignedFree(decoder.referencePictureRecords[k].allocation);
  }
  void* apBlocks[] = {decoder.inputBuffer,      decoder.mbNonZeroCounts,
                      decoder.mbTypesAllocation, decoder.mbQp,
                      decoder.mbIntraEdgeModes, decoder.mbToBlock8,
                      decoder.mbToBlock4,       decoder.workPicture.allocation,
                      decoder.motionVectorsAllocation, decoder.refIndices,
                      decoder.mcScratchAllocation};
  for (void* pBlock : apBlocks) {
    AlignedFree(pBlock);
  }
  AlignedFree(pDecoder);
}

int32_t H264DecoderDecodeNal(H264Decoder* pDecoder) {
  if (pDecoder == nullptr || pDecoder->inputLength < 0 ||
      pDecoder->inputLength > kH264MaxPayloadBytes) {
    return kH264DecodedNothing;
  }
  H264Decoder& decoder = *pDecoder;
  auto startReader = [&decoder] {
    H264ReaderStart(&decoder.reader, decoder.inputBuffer, decoder.inputLength);
  };
  switch (decoder.nalUnitType) {
    case 1:
    case 5: {
      startReader();
      if (H264DecodePicture(pDecoder) == 0) {
        return kH264DecodedNothing;
      }
      H264Picture& picture = *decoder.currentPicture;
      decoder.extendBorders(picture.luma, decoder.lumaStride, decoder.width, decoder.height,
                            kH264LumaBorder);
      decoder.extendBorders(picture.cb, decoder.chromaStride, decoder.chromaWidth,
                            decoder.chromaHeight, kH264ChromaBorder);
      decoder.extendBorders(picture.cr, decoder.chromaStride, decoder.chromaWidth,
                            decoder.chromaHeight, kH264ChromaBorder);
      return kH264DecodedPicture;
    }
    case 6:
      startReader();
      H264ParseSei(pDecoder);
      return kH264DecodedSei;
    case 7:
      startReader();
      return H264ParseSps(pDecoder) ? kH264DecodedSps : kH264DecodedNothing;
    case 8:
      startReader();
      return H264ParsePps(pDecoder) ? kH264DecodedPps : kH264DecodedNothing;
    default:
      // Data partitions, delimiters, end of sequence and the rest: nothing is read.
      return kH264DecodedNothing;
  }
}
