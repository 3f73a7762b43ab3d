#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace MP4Play {

// One frame of a record file.
struct tagIndexedFrame {
  uint64_t u64Offset = 0;  // of the frame header
  uint32_t dwSize = 0;     // header and body
  uint32_t dwTimeMs = 0;   // video: from the first video frame; others: that of the video before
  uint8_t byType = 0;      // low 7 bits of the frame type
  uint32_t dwVideoNumber = 0;  // video frames: 0 for the first; others: the next video frame's
  bool bIsVideo = false;
  bool bIsKey = false;
};

// The frame index of a record file: every frame with its offset, the video frames numbered with
// their times, and the key frames. Built once when the file is opened by scanning frame headers
// (two small reads a frame; the bodies are not read), with the same rules as the stream parser
// (CFrameParser): a frame counts when its length is sane and it is not cut short by a unit that
// begins inside it; anything else is skipped to the next magic.
//
// Times come from the frame time stamps (90 kHz). A step between two video frames that is zero,
// backwards or longer than 5 seconds (a device clock that jumped, a wrap) counts as one frame
// period (the step before it, or 40 ms), so times always grow.
class CRecordFileIndex {
 public:
  enum class eBuildResult { Ok, ReadError, NotRecordFile };

  eBuildResult Build(int fileDescriptor, uint64_t fileSize);

  const std::vector<tagIndexedFrame>& Frames() const { return m_frames; }
  uint32_t VideoFrameCount() const { return static_cast<uint32_t>(m_videoEntries.size()); }
  // From the first video frame to the end of the last one.
  uint32_t DurationMs() const { return m_dwDurationMs; }
  uint64_t FileSize() const { return m_u64FileSize; }

  // Entry (index into Frames) of a video frame; number must be below VideoFrameCount.
  std::size_t EntryOfVideo(uint32_t number) const { return m_videoEntries[number]; }
  uint32_t TimeOfVideo(uint32_t number) const { return m_frames[m_videoEntries[number]].dwTimeMs; }

  // Number of the key frame at or before / at or after a video frame number. False when there is
  // none.
  bool KeyAtOrBefore(uint32_t number, uint32_t& keyNumber) const;
  bool KeyAtOrAfter(uint32_t number, uint32_t& keyNumber) const;
  // The last video frame whose time is at or before `ms` (0 when all are later), and the first
  // whose time is at or after it (VideoFrameCount when none).
  uint32_t VideoAtOrBeforeTime(uint32_t ms) const;
  uint32_t VideoAtOrAfterTime(uint32_t ms) const;

 private:
  std::vector<tagIndexedFrame> m_frames;
  std::vector<uint32_t> m_videoEntries;
  std::vector<uint32_t> m_keyNumbers;
  uint32_t m_dwDurationMs = 0;
  uint64_t m_u64FileSize = 0;
};

}  // namespace MP4Play
