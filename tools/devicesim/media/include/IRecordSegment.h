#pragma once

// One record file of a channel in the stream format: the 19-byte StreamFileHeader template and the
// frames. A segment is generated on demand from the encoded loop (CGeneratedRecordSegment) or read
// from a file on disk (CFileRecordSegment). Every operation may be called from several threads.

#include <cstdint>
#include <memory>
#include <vector>

#include "RecordSegmentInfo.h"

namespace DeviceSimMedia {

class IRecordSegment {
 public:
  virtual ~IRecordSegment() = default;

  // Cheap: they never encode.
  virtual uint32_t Channel() const = 0;
  virtual uint64_t StartMs() const = 0;
  virtual uint64_t EndMs() const = 0;
  // Everything a record query lists; a generated segment fetches its loop for the size.
  virtual RecordSegmentInfo Info() const = 0;
  // Key frames in file order (their times increase).
  virtual std::vector<KeyFrameEntry> KeyFrames() const = 0;
  // Copies up to qwSize bytes of the file from qwOffset; the number copied, 0 at or past the end or
  // when the segment's data is not available.
  virtual uint64_t ReadAt(uint64_t qwOffset, uint8_t* pbyOut, uint64_t qwSize) const = 0;
  // Something to hold while reading the segment for a while, so that its data stays in memory (the
  // encoded loop of a generated segment); may be null.
  virtual std::shared_ptr<const void> Pin() const { return nullptr; }
};

}  // namespace DeviceSimMedia
