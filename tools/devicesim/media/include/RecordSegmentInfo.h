#pragma once

// What a record query lists of one record file, and the key-frame index a history stream seeks by.

#include <cstdint>
#include <string>

namespace DeviceSimMedia {

struct RecordSegmentInfo {
  uint32_t dwChannel = 0;
  uint32_t dwRecordType = 1;  // the device's record type, carried for record queries
  uint64_t qwStartMs = 0;     // time of the first frame, ms since 1970
  uint64_t qwEndMs = 0;       // end of the last video frame (exclusive)
  uint64_t qwSizeBytes = 0;   // the record file's size in the stream format
  std::string strName;        // file name without folder
};

struct KeyFrameEntry {
  uint64_t qwOffset = 0;  // byte offset of the key frame's header in the record file
  uint64_t qwTimeMs = 0;
};

}  // namespace DeviceSimMedia
