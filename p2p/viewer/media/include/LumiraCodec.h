#pragma once

// The viewer's codec vocabulary: codec ids, their names, and the MPEG-2 stream id base and stream
// type each codec is muxed with.

#include <cstdint>

namespace LumiraView {

// Codec ids of frames inside the viewer. Any other value, 255 in particular, is an unknown codec.
enum LumiraCodecId : int32_t {
  kCodecMpeg4 = 0,
  kCodecH264B = 1,
  kCodecMjpeg = 2,
  kCodecSvc = 3,
  kCodecH264M = 4,
  kCodecH264H = 5,
  kCodecG7231 = 101,
  kCodecG711A = 102,
  kCodecG711U = 103,
  kCodecG722 = 104,
  kCodecG726 = 105,
  kCodecG729 = 106,
  kCodecAmr = 107,
  kCodecRawPcm = 108,
  kCodecAac = 110,
  kCodecUnknown = 255,
};

// Writes the codec's name ("UNKNOWN" for ids without one) into pOut, which holds at least 8 bytes.
void codecName(int32_t codecId, char* pOut);
// The stream id base (0xE0 video, 0xC0 audio) of the codec, 0 when the codec has no mux row.
uint8_t streamIdBase(int32_t codecId);
// The MPEG-2 stream type of the codec, 0 when the codec has no mux row.
uint8_t streamTypeOf(int32_t codecId);

}  // namespace LumiraView
