#pragma once

// One media block of a live stream as the store takes it, and the tests the writer makes of it.
// A stream's blocks are its file header (frame type 0x80) and its frames, each beginning with a
// StreamFrameHeader (MediaStreamFormat.h); an empty block (no data) is what the offline worker
// sends to close the files.

#include <array>
#include <cstdint>

struct MediaFrameInformation;

namespace NvrStorage {

struct MediaBlock {
  int32_t hStream = -1;
  const uint8_t* pbyData = nullptr;  // may be null: an empty block
  uint32_t dwLength = 0;
  uint32_t dwFrameType = 0;  // only the low byte is looked at
};

// The block of a frame handed to a stream's media callback (valid during the call only).
MediaBlock MediaBlockOf(int32_t hStream, const MediaFrameInformation& stFrame);

// The low byte of the frame type is 0x80.
bool IsFileHeaderBlock(uint32_t dwFrameType);
// At least 5 bytes, the frame magic 00 00 01 C7, and the low 7 bits of byte 4 are 1 (an I frame).
bool IsKeyFrameBlock(const uint8_t* pbyData, uint32_t dwLength);

// A stream's file header as last received: at most 32 bytes.
struct CachedFileHeader {
  std::array<uint8_t, 32> abyBytes{};
  int32_t nCount = 0;
};

// The header a file starts with when its stream sent none: 19 bytes (frame rate 25, 352 x 288).
const CachedFileHeader& DefaultPreviewFileHeader();

}  // namespace NvrStorage
