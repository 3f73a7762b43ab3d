#pragma once

// Puts the depacketised pieces of a video track (NAL units and fragments of them, or pieces of an
// MPEG-4 VOP) back together into whole pictures: all pieces of one picture carry the same RTP time,
// so a picture is complete when the first piece of the next one arrives. A picture in progress when
// the session ends is dropped, never delivered cut short. One thread.
//
// The RTSP demuxer moves a track's times onto the sender's wall clock at every RTCP sender report,
// which shifts them by a few ticks (the drift between the sender's RTP and wall clocks). A report
// that arrives between two pieces of one picture gives the later pieces a slightly different time:
// a difference of up to kClockCorrectionMicroseconds is such a shift, never a new picture (even at
// 250 pictures a second, pictures lie 4 ms apart).

#include <cstddef>
#include <cstdint>
#include <vector>

class CAccessUnitAssembler {
 public:
  static constexpr int64_t kNoTime = INT64_MIN;

  static constexpr int64_t kClockCorrectionMicroseconds = 2000;

  // i64TicksPerSecond: the clock of the pieces' times (90000 for RTP video).
  CAccessUnitAssembler(std::size_t maxUnitBytes, int64_t i64TicksPerSecond)
      : m_maxUnitBytes(maxUnitBytes),
        m_i64CorrectionTicks(i64TicksPerSecond > 0
                                 ? i64TicksPerSecond * kClockCorrectionMicroseconds / 1000000
                                 : 0) {}

  // Adds one piece with its time (kNoTime: the time of the picture in progress). When the piece
  // begins a new picture, the finished one is moved into `finished` with its time and true is
  // returned. A picture that grows past the limit is dropped whole.
  bool Add(const uint8_t* pData, std::size_t size, int64_t i64Time, std::vector<uint8_t>& finished,
           int64_t& i64FinishedTime);

  void Reset();

 private:
  bool IsSamePicture(int64_t i64Time) const;

  std::size_t m_maxUnitBytes;
  int64_t m_i64CorrectionTicks;
  std::vector<uint8_t> m_unit;
  int64_t m_i64Time = kNoTime;
  bool m_bInProgress = false;
  bool m_bOverflow = false;
};
