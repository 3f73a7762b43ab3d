/*
 * Divides a time range into generated record segments and names each after its channel and UTC
 * start time. Starts lie on the grid that CGeneratedRecordSegment gives for the settings; invalid
 * settings or a grid of 0 give no segments.
 */
#include "CRecordingGenerator.h"

#include <cstdio>
#include <ctime>

#include "CGeneratedRecordSegment.h"

namespace DeviceSimMedia {

std::string CRecordingGenerator::SegmentName(uint32_t dwChannel, uint64_t qwStartMs) {
  const std::time_t tSeconds = static_cast<std::time_t>(qwStartMs / 1000);
  std::tm parts{};
  gmtime_r(&tSeconds, &parts);
  char acName[64];
  std::snprintf(acName, sizeof acName, "ch%02u_%04d%02d%02d_%02d%02d%02d.mp4", dwChannel,
                parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                parts.tm_sec);
  return acName;
}

std::vector<std::shared_ptr<const IRecordSegment>> CRecordingGenerator::Generate(
    const MediaSourceSettings& settings, uint64_t qwBeginMs, uint64_t qwEndMs, uint64_t qwSegmentMs,
    uint32_t dwRecordType, CLoopCache& cache) {
  std::vector<std::shared_ptr<const IRecordSegment>> vecSegments;
  if (!settings.IsValid()) return vecSegments;
  const uint64_t qwGrid = CGeneratedRecordSegment::StartGridMs(settings);
  if (qwGrid == 0) return vecSegments;
  // Rounds the length up to whole grid steps, so that every boundary is a valid start: 600000 ms
  // on a grid of 7000 becomes 602000.
  const uint64_t qwSegmentGrid =
      qwSegmentMs <= qwGrid ? qwGrid : (qwSegmentMs + qwGrid - 1) / qwGrid * qwGrid;
  uint64_t qwStart = (qwBeginMs + qwGrid - 1) / qwGrid * qwGrid;
  while (qwStart < qwEndMs) {
    // Boundaries fall on whole segment lengths since 1970 (every ten minutes on the clock).
    const uint64_t qwBoundary = (qwStart / qwSegmentGrid + 1) * qwSegmentGrid;
    // The first segment may be short, as it runs only to the next boundary, and the last one is
    // cut at qwEndMs.
    const uint64_t qwEnd = qwBoundary < qwEndMs ? qwBoundary : qwEndMs;
    vecSegments.push_back(std::make_shared<CGeneratedRecordSegment>(
        settings, qwStart, qwEnd, dwRecordType, SegmentName(settings.dwChannel, qwStart), cache));
    qwStart = qwBoundary;
  }
  return vecSegments;
}

}  // namespace DeviceSimMedia
