/*
 * Plays recorded segments back as one stream of frames for a time range whose end is exclusive.
 * Seek picks the segment and key frame to start from, EnterSegment pins that segment and notes the
 * time of its first frame, and Next reads frame after frame from there, going on to the next
 * segment when one ends or cannot be read further. A segment index equal to the number of segments
 * means the end of the stream.
 */
#include "CRecordedStreamReader.h"

#include <algorithm>
#include <utility>

#include "MediaCodecValues.h"
#include "MediaStreamFormat.h"
#include "RecordLimits.h"

namespace DeviceSimMedia {

CRecordedStreamReader::CRecordedStreamReader(
    std::vector<std::shared_ptr<const IRecordSegment>> vecSegments, uint64_t qwBeginMs,
    uint64_t qwEndMs)
    : m_vecSegments(std::move(vecSegments)), m_qwBeginMs(qwBeginMs), m_qwEndMs(qwEndMs) {
  std::erase(m_vecSegments, nullptr);
  // Seek takes the first segment that ends after the wanted time and Next walks on by index, so
  // both need the segments in order of time.
  std::sort(m_vecSegments.begin(), m_vecSegments.end(),
            [](const auto& a, const auto& b) { return a->StartMs() < b->StartMs(); });
  Seek(qwBeginMs);
}

void CRecordedStreamReader::EnterSegment(std::size_t nSegment, uint64_t qwOffset,
                                         uint64_t qwAnchorMs) {
  m_nSegment = nSegment;
  if (AtEnd()) {
    m_pPin.reset();
    return;
  }
  // Pin before asking for the size, so that both see the same loop.
  m_pPin = m_vecSegments[nSegment]->Pin();
  m_qwSegmentSize = m_vecSegments[nSegment]->Info().qwSizeBytes;
  m_qwOffset = qwOffset;
  m_qwAnchorMs = qwAnchorMs;
  // The time stamps in a segment are 90 kHz ticks without a date. The next frame read is therefore
  // given qwAnchorMs as its time, and the ones after it are timed from there.
  m_bAnchorPending = true;
}

// Returns false, with the reader at its end, when the range is empty or no segment is left in it.
// The frames delivered first may lie before the time asked for, since reading starts at a key
// frame.
bool CRecordedStreamReader::Seek(uint64_t qwTimeMs) {
  if (m_qwEndMs <= m_qwBeginMs) {
    EnterSegment(m_vecSegments.size(), 0, 0);
    return false;
  }
  // The check above keeps the bounds in order for clamp. In a range of 1000 to 5000, a time of
  // 7000 becomes 4999.
  const uint64_t qwTime = std::clamp(qwTimeMs, m_qwBeginMs, m_qwEndMs - 1);
  std::size_t nSegment = 0;
  while (nSegment < m_vecSegments.size() && m_vecSegments[nSegment]->EndMs() <= qwTime) ++nSegment;
  // A time in a gap between segments has led to the next one, which counts only if it starts
  // before the end of the range.
  if (nSegment == m_vecSegments.size() || m_vecSegments[nSegment]->StartMs() >= m_qwEndMs) {
    EnterSegment(m_vecSegments.size(), 0, 0);
    return false;
  }
  const IRecordSegment& segment = *m_vecSegments[nSegment];
  const std::vector<KeyFrameEntry> vecKeyFrames = segment.KeyFrames();
  // Without an index, start at the first frame behind the file header.
  if (vecKeyFrames.empty()) {
    EnterSegment(nSegment, MediaStreamFormat::kFileHeaderSize, segment.StartMs());
    return true;
  }
  // The last key frame at or before the time, else the first one.
  auto it =
      std::upper_bound(vecKeyFrames.begin(), vecKeyFrames.end(), qwTime,
                       [](uint64_t t, const KeyFrameEntry& entry) { return t < entry.qwTimeMs; });
  // With key frames at 0, 2000 and 4000 ms and a time of 3000, upper_bound stops at 4000 and the
  // step back gives 2000.
  const KeyFrameEntry& entry = it == vecKeyFrames.begin() ? vecKeyFrames.front() : *std::prev(it);
  EnterSegment(nSegment, entry.qwOffset, entry.qwTimeMs);
  return true;
}

// The payload of the frame points into m_vecPayload and holds only until the next call.
bool CRecordedStreamReader::Next(MediaFrame& frame) {
  while (!AtEnd()) {
    const IRecordSegment& segment = *m_vecSegments[m_nSegment];
    const auto nextSegment = [this]() {
      const std::size_t nNext = m_nSegment + 1;
      if (nNext < m_vecSegments.size() && m_vecSegments[nNext]->StartMs() < m_qwEndMs) {
        EnterSegment(nNext, MediaStreamFormat::kFileHeaderSize, m_vecSegments[nNext]->StartMs());
      } else {
        EnterSegment(m_vecSegments.size(), 0, 0);
      }
    };
    // The first test keeps the subtraction in the second from wrapping below zero.
    if (m_qwOffset > m_qwSegmentSize ||
        m_qwSegmentSize - m_qwOffset < MediaStreamFormat::kFrameHeaderSize) {
      nextSegment();
      continue;
    }
    uint8_t abyHeader[MediaStreamFormat::kFrameHeaderSize];
    MediaStreamFormat::StreamFrameHeader header;
    if (segment.ReadAt(m_qwOffset, abyHeader, sizeof abyHeader) != sizeof abyHeader ||
        !MediaStreamFormat::DecodeFrameHeader(abyHeader, sizeof abyHeader, header)) {
      nextSegment();  // damaged from here on
      continue;
    }
    const uint64_t qwRemaining = m_qwSegmentSize - m_qwOffset - MediaStreamFormat::kFrameHeaderSize;
    // The length comes from the recording, so it is held against the bytes left and the limit
    // before the buffer is sized by it.
    if (header.dwLength > qwRemaining || header.dwLength > kMaxFrameBodyBytes) {
      nextSegment();
      continue;
    }
    m_vecPayload.resize(header.dwLength);
    if (header.dwLength != 0 &&
        segment.ReadAt(m_qwOffset + MediaStreamFormat::kFrameHeaderSize, m_vecPayload.data(),
                       header.dwLength) != header.dwLength) {
      nextSegment();
      continue;
    }
    uint64_t qwTimeMs;
    if (m_bAnchorPending) {
      m_clock.Anchor(m_qwAnchorMs, header.dwTimeStamp90kHz);
      m_bAnchorPending = false;
      qwTimeMs = m_qwAnchorMs;
    } else {
      qwTimeMs = m_clock.Advance(header.dwTimeStamp90kHz);
    }
    if (qwTimeMs >= m_qwEndMs) {
      // Moving to the end makes later calls return false as well, until a Seek.
      EnterSegment(m_vecSegments.size(), 0, 0);
      return false;
    }
    m_qwOffset += MediaStreamFormat::kFrameHeaderSize + header.dwLength;
    m_qwLastFrameMs = qwTimeMs;

    // The extended form: codec 4 or 5 and the time stamp repeated in the first four body bytes.
    const bool bExtended =
        (header.byCodec == kCodecH264 || header.byCodec == 5) && header.dwLength >= 4 &&
        MediaStreamFormat::GetLE32(m_vecPayload.data()) == header.dwTimeStamp90kHz;
    // The repeated time stamp counts as body in the recording but as header in MediaFrame: a body
    // of 1000 bytes gives a header four bytes longer and a payload of 996.
    const uint32_t dwExtra = bExtended ? 4 : 0;
    std::copy(abyHeader, abyHeader + MediaStreamFormat::kFrameHeaderSize, frame.abyHeader);
    if (bExtended) std::copy(m_vecPayload.begin(), m_vecPayload.begin() + 4, frame.abyHeader + 18);
    frame.dwHeaderSize = MediaStreamFormat::kFrameHeaderSize + dwExtra;
    frame.byFrameType = header.byFrameType;
    frame.byCodec = header.byCodec;
    frame.qwTimeMs = qwTimeMs;
    frame.dwTimeStamp90kHz = header.dwTimeStamp90kHz;
    frame.dwSourceValue = header.dwSourceValue;
    frame.pbyPayload = m_vecPayload.data() + dwExtra;
    frame.dwPayloadSize = header.dwLength - dwExtra;
    return true;
  }
  return false;
}

}  // namespace DeviceSimMedia
