#pragma once

// What the two builds of the second MPEG-4 decoder share outside the macroblock layer: geometry
// and work area layout, the choice of the output routines, the picture header and its byte order,
// and the border extension of the reference frame.

#include <cstddef>
#include <cstdint>

#include "Mpeg4V2Decoder.h"

// Sizes rounded up to multiples of 16 and what follows from them.
struct tagMpeg4V2Geometry {
  int32_t width;
  int32_t height;
  int32_t pitch;
  int32_t mbCols;
  int32_t mbRows;
};

// Rounds the sizes and checks that they fit the instance's 8- and 16-bit fields: at least one and
// at most 255 macroblocks each way. Answers false for sizes the decoder cannot hold.
bool Mpeg4V2GeometryOf(int32_t width, int32_t height, tagMpeg4V2Geometry& geometry);

// Bytes from the instance's first byte to the end of its last region, for an instance record of
// `recordBytes`.
std::size_t Mpeg4V2RegionBytes(const tagMpeg4V2Geometry& geometry, std::size_t recordBytes);

// Lays the regions out after the record (prediction rows, motion state, frames, stream buffer),
// clears all of them and the record, and sets the geometry, the frames, the buffers and the motion
// state with its border entries. The instance starts at `pCore`.
void Mpeg4V2LayOut(Mpeg4V2Core* pCore, std::size_t recordBytes,
                   const tagMpeg4V2Geometry& geometry, void* pOwnBlock);

// Where a build places its instance in a block: the first `alignment` boundary at least
// `minimumOffset` bytes past the block's start.
struct tagMpeg4V2Placement {
  std::size_t alignment;
  std::size_t minimumOffset;
};

// Makes an instance record of `recordBytes` for the size: in an own block of `ownBlockBytes(regions)`
// bytes placed by `own` when pWorkArea is null (null when the heap has no room), else in the
// caller's work area placed by `caller`; lays the regions out and sets the default records' DC.
// Null for sizes the decoder cannot hold.
Mpeg4V2Core* Mpeg4V2MakeInstance(int32_t width, int32_t height, void* pWorkArea,
                                 std::size_t recordBytes,
                                 std::size_t (*pfnOwnBlockBytes)(const tagMpeg4V2Geometry&,
                                                                 std::size_t regionBytes),
                                 tagMpeg4V2Placement own, tagMpeg4V2Placement caller,
                                 int16_t defaultDc);

// The bytes a caller's work area needs with that placement (0 for sizes the decoder cannot hold).
std::size_t Mpeg4V2WorkAreaBytesFor(int32_t width, int32_t height, std::size_t recordBytes,
                                    tagMpeg4V2Placement caller);

// Frees the instance's own block (a caller's work area is left alone).
void Mpeg4V2FreeInstance(void* pInstance);

// Applies a set-output call: the format index picks the converter and fill of the build's tables.
// Refused, keeping the current output, for an index without a routine (0, 7), a pitch that does
// not fit 16 bits or is narrower than a row of the format, and a negative pitch for the planar
// format.
void Mpeg4V2ChooseOutput(Mpeg4V2Core& core, int32_t pitch, uint32_t format,
                         const Mpeg4V2ConvertFunction* pConvertTable,
                         const Mpeg4V2FillFunction* pFillTable);

// The picture's header word in its byte order, and the stream bytes in stream order: the picture
// itself for big-endian storage, else its copy with each word's bytes reversed in streamBuf.
struct tagMpeg4V2Header {
  uint32_t word;
  uint32_t length;  // word AND 0x3FFFC
  bool littleEndian;
};

tagMpeg4V2Header Mpeg4V2ReadHeader(const uint8_t* pData);
const uint8_t* Mpeg4V2StreamBytes(Mpeg4V2Core& core, const uint8_t* pData,
                                  const tagMpeg4V2Header& header);

// Sets quant and the fields derived from it, with the default records' levels.
void Mpeg4V2SetQuantiser(Mpeg4V2Core& core, uint32_t quant);

// Replicates the reference frame's edge samples into its borders.
void Mpeg4V2ExtendBorders(const Mpeg4V2Core& core);

// The frame's planes as a source.
inline Mpeg4V2Planes Mpeg4V2PlanesOf(const Mpeg4V2Core& core, const Mpeg4V2Frame& frame) {
  return {frame.luma, frame.chroma, core.pitch};
}

// A raw picture as a source: luma at raw, chroma height x pitch bytes further.
inline Mpeg4V2Planes Mpeg4V2RawPlanes(const Mpeg4V2Core& core, const uint8_t* pRaw) {
  return {pRaw, pRaw + static_cast<std::size_t>(core.height) * core.pitch, core.pitch};
}

// Copies the frame as a raw picture.
void Mpeg4V2CopyRaw(const Mpeg4V2Core& core, const Mpeg4V2Frame& frame, uint8_t* pOutput);

// Runs the converter into the caller's output.
inline void Mpeg4V2Convert(const Mpeg4V2Core& core, const Mpeg4V2Planes& source, void* pOutput) {
  core.convert(source, core.width, core.height,
               static_cast<uint8_t*>(pOutput) + core.outStartOffset, core.outStride);
}
