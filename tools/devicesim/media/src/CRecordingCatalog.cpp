/*
 * Keeps the recorded segments of each channel, sorted by start time and free of overlaps, and
 * finds those that touch a time range. Generated segments and files both enter through Add, which
 * enforces that rule. OpenStream hands the result of Find to a reader, which then works on its own
 * list. One mutex guards the map and is held only for the single lookup or change, not while
 * segments are generated or files opened.
 */
#include "CRecordingCatalog.h"

#include <utility>

#include "CFileRecordSegment.h"

namespace DeviceSimMedia {

// Refuses null, an empty time span and an overlap. End times are exclusive, so a segment may start
// at the very millisecond its neighbour ends.
bool CRecordingCatalog::Add(std::shared_ptr<const IRecordSegment> pSegment) {
  if (!pSegment || pSegment->EndMs() <= pSegment->StartMs()) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  auto& mapSegments = m_mapChannels[pSegment->Channel()];
  // Stored segments do not overlap each other, so checking the two neighbours of the new start is
  // enough.
  auto itAfter = mapSegments.lower_bound(pSegment->StartMs());
  if (itAfter != mapSegments.end() && itAfter->second->StartMs() < pSegment->EndMs()) return false;
  if (itAfter != mapSegments.begin() && std::prev(itAfter)->second->EndMs() > pSegment->StartMs()) {
    return false;
  }
  const uint64_t qwStartMs = pSegment->StartMs();
  mapSegments.emplace(qwStartMs, std::move(pSegment));
  return true;
}

std::size_t CRecordingCatalog::AddGenerated(const MediaSourceSettings& settings, uint64_t qwBeginMs,
                                            uint64_t qwEndMs, uint64_t qwSegmentMs,
                                            uint32_t dwRecordType, CLoopCache& cache) {
  std::size_t nAdded = 0;
  for (auto& pSegment : CRecordingGenerator::Generate(settings, qwBeginMs, qwEndMs, qwSegmentMs,
                                                      dwRecordType, cache)) {
    // Segments that overlap existing ones are left out and the rest still go in, so the count may
    // be lower than the number generated.
    if (Add(std::move(pSegment))) ++nAdded;
  }
  return nAdded;
}

bool CRecordingCatalog::AddFile(const std::string& strPath, uint32_t dwChannel, uint64_t qwStartMs,
                                uint32_t dwRecordType, std::string* pstrError) {
  auto pSegment = CFileRecordSegment::Open(strPath, dwChannel, qwStartMs, dwRecordType, pstrError);
  if (!pSegment) return false;
  if (!Add(pSegment)) {
    if (pstrError != nullptr) *pstrError = strPath + ": overlaps a recording of the channel";
    return false;
  }
  return true;
}

std::vector<std::shared_ptr<const IRecordSegment>> CRecordingCatalog::Find(uint32_t dwChannel,
                                                                           uint64_t qwBeginMs,
                                                                           uint64_t qwEndMs) const {
  std::vector<std::shared_ptr<const IRecordSegment>> vecFound;
  std::lock_guard<std::mutex> lock(m_mutex);
  auto itChannel = m_mapChannels.find(dwChannel);
  if (itChannel == m_mapChannels.end()) return vecFound;
  const auto& mapSegments = itChannel->second;
  // The segment that starts before the range may still reach into it.
  auto it = mapSegments.lower_bound(qwBeginMs);
  if (it != mapSegments.begin()) --it;
  for (; it != mapSegments.end() && it->first < qwEndMs; ++it) {
    // For a range from 1000, a segment of 500 to 1200 is found, while one of 500 to 1000 only
    // touches the range and is passed over.
    if (it->second->EndMs() > qwBeginMs) vecFound.push_back(it->second);
  }
  return vecFound;
}

std::unique_ptr<CRecordedStreamReader> CRecordingCatalog::OpenStream(uint32_t dwChannel,
                                                                     uint64_t qwBeginMs,
                                                                     uint64_t qwEndMs) const {
  return std::make_unique<CRecordedStreamReader>(Find(dwChannel, qwBeginMs, qwEndMs), qwBeginMs,
                                                 qwEndMs);
}

std::vector<uint32_t> CRecordingCatalog::Channels() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<uint32_t> vecChannels;
  for (const auto& [dwChannel, mapSegments] : m_mapChannels) {
    // Add creates the channel's map before its overlap checks, so the entry alone does not prove
    // that there is a recording.
    if (!mapSegments.empty()) vecChannels.push_back(dwChannel);
  }
  return vecChannels;
}

void CRecordingCatalog::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Streams already open keep their segments through their own shared pointers.
  m_mapChannels.clear();
}

}  // namespace DeviceSimMedia
