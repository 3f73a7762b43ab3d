#pragma once

// Reads a channel's recordings over a time range frame by frame, as a history stream sends them:
// the frames of the record files in order, from the key frame at or before the start (or the asked
// seek time) up to the end of the range. Works the same on generated and on file segments, through
// the stream format's frame headers. One thread at a time uses a reader.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "CFrameClock.h"
#include "IRecordSegment.h"
#include "MediaFrame.h"

namespace DeviceSimMedia {

class CRecordedStreamReader {
 public:
  // Segments of one channel that do not overlap, in any order; the reader starts at qwBeginMs.
  CRecordedStreamReader(std::vector<std::shared_ptr<const IRecordSegment>> vecSegments,
                        uint64_t qwBeginMs, uint64_t qwEndMs);

  // Moves to the key frame at or before the time (clamped into the range), in the segment that
  // holds the time; in a gap between segments, or before a segment's first key frame, to the first
  // key frame after it. False when no recording holds a frame at or after the time within the
  // range.
  bool Seek(uint64_t qwTimeMs);
  // The next frame; false at the end of the range or of the recordings. A frame whose header is
  // damaged ends its segment, and reading goes on with the next one.
  bool Next(MediaFrame& frame);
  bool AtEnd() const { return m_nSegment >= m_vecSegments.size(); }

  uint64_t BeginMs() const { return m_qwBeginMs; }
  uint64_t EndMs() const { return m_qwEndMs; }
  // The time of the last frame that Next gave (0 before the first).
  uint64_t LastFrameTimeMs() const { return m_qwLastFrameMs; }

 private:
  void EnterSegment(std::size_t nSegment, uint64_t qwOffset, uint64_t qwAnchorMs);

  std::vector<std::shared_ptr<const IRecordSegment>> m_vecSegments;
  uint64_t m_qwBeginMs;
  uint64_t m_qwEndMs;
  std::size_t m_nSegment = 0;
  uint64_t m_qwSegmentSize = 0;
  uint64_t m_qwOffset = 0;
  uint64_t m_qwAnchorMs = 0;  // the time of the frame at m_qwOffset when m_bAnchorPending
  bool m_bAnchorPending = true;
  CFrameClock m_clock;
  uint64_t m_qwLastFrameMs = 0;
  std::shared_ptr<const void> m_pPin;
  std::vector<uint8_t> m_vecPayload;
};

}  // namespace DeviceSimMedia
