#pragma once

// Makes a channel's recordings for a time range (for example the last few days) as generated record
// files of a fixed length, without encoding or storing anything until they are read.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CLoopCache.h"
#include "IRecordSegment.h"
#include "MediaSourceSettings.h"

namespace DeviceSimMedia {

class CRecordingGenerator {
 public:
  static constexpr uint64_t kDefaultSegmentMs = 10ull * 60 * 1000;

  // Back-to-back segments covering [qwBeginMs, qwEndMs): the first starts at qwBeginMs rounded up
  // to the key-frame grid, the others at multiples of qwSegmentMs (rounded up to the grid as well),
  // the last ends at qwEndMs. Empty for invalid settings or a range too short for one key frame.
  static std::vector<std::shared_ptr<const IRecordSegment>> Generate(
      const MediaSourceSettings& settings, uint64_t qwBeginMs, uint64_t qwEndMs,
      uint64_t qwSegmentMs = kDefaultSegmentMs, uint32_t dwRecordType = 1,
      CLoopCache& cache = CLoopCache::Instance());

  // "ch<channel, two digits>_<YYYYMMDD>_<hhmmss>.mp4" in UTC, as the suite names record files
  // (they are stream-format files, not MP4 containers).
  static std::string SegmentName(uint32_t dwChannel, uint64_t qwStartMs);
};

}  // namespace DeviceSimMedia
