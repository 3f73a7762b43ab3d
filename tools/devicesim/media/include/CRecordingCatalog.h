#pragma once

// The recordings of a virtual device: per channel, record segments that do not overlap, generated
// or read from files. Thread-safe; segments are shared with the readers that use them.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CLoopCache.h"
#include "CRecordedStreamReader.h"
#include "CRecordingGenerator.h"
#include "IRecordSegment.h"
#include "MediaSourceSettings.h"

namespace DeviceSimMedia {

class CRecordingCatalog {
 public:
  // False (and nothing added) for a null segment or one that overlaps a segment of its channel.
  bool Add(std::shared_ptr<const IRecordSegment> pSegment);
  // Generated recordings of settings.dwChannel for the range (CRecordingGenerator::Generate); the
  // number of segments added (ones that would overlap are left out).
  std::size_t AddGenerated(const MediaSourceSettings& settings, uint64_t qwBeginMs,
                           uint64_t qwEndMs,
                           uint64_t qwSegmentMs = CRecordingGenerator::kDefaultSegmentMs,
                           uint32_t dwRecordType = 1, CLoopCache& cache = CLoopCache::Instance());
  // An existing record file (CFileRecordSegment::Open).
  bool AddFile(const std::string& strPath, uint32_t dwChannel, uint64_t qwStartMs,
               uint32_t dwRecordType = 1, std::string* pstrError = nullptr);

  // The channel's segments that overlap [qwBeginMs, qwEndMs), by start time.
  std::vector<std::shared_ptr<const IRecordSegment>> Find(uint32_t dwChannel, uint64_t qwBeginMs,
                                                          uint64_t qwEndMs) const;
  // A reader over the channel's recordings in the range; it starts at qwBeginMs.
  std::unique_ptr<CRecordedStreamReader> OpenStream(uint32_t dwChannel, uint64_t qwBeginMs,
                                                    uint64_t qwEndMs) const;
  std::vector<uint32_t> Channels() const;
  void Clear();

 private:
  mutable std::mutex m_mutex;
  // Per channel, by start time.
  std::map<uint32_t, std::map<uint64_t, std::shared_ptr<const IRecordSegment>>> m_mapChannels;
};

}  // namespace DeviceSimMedia
