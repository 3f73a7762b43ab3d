#pragma once

// Feeds an Annex B byte stream to an H.264 decoder instance as the decoder takes it: one NAL unit
// at a time, its header fields apart and its payload without the start code and with the
// emulation prevention bytes removed. For the tests and the fuzz target; no test framework here.

#include <cstddef>
#include <cstdint>
#include <vector>

struct H264Decoder;

namespace H264Stream {

struct tagNalUnit {
  int32_t nalRefIdc;
  int32_t nalUnitType;
  std::vector<uint8_t> payload;  // the RBSP: emulation prevention bytes removed
};

// The units of an Annex B stream, in order. A unit runs from the byte after a start code
// (00 00 01) to the next start code, without the zero bytes in front of it; an empty unit is left
// out.
std::vector<tagNalUnit> SplitAnnexB(const uint8_t* pData, std::size_t size);

// The RBSP of a unit's bytes after its header byte: each 00 00 03 becomes 00 00.
std::vector<uint8_t> RemoveEmulationPrevention(const uint8_t* pData, std::size_t size);

// Writes the unit into the instance (a payload longer than the input buffer is cut to its
// capacity) and decodes it; returns the decoder's result.
int32_t DecodeUnit(H264Decoder* pDecoder, const tagNalUnit& unit);

// Decodes the units of one Annex B access unit (or any run of units) as a caller of the decoder
// does: each unit's RBSP goes straight into the instance's input buffer (cut to its capacity).
// Returns the number of units that gave a picture.
int DecodeAnnexB(H264Decoder* pDecoder, const uint8_t* pData, std::size_t size);

// Decodes every unit of the stream; returns the results in order.
std::vector<int32_t> DecodeStream(H264Decoder* pDecoder, const uint8_t* pData, std::size_t size);

}  // namespace H264Stream
