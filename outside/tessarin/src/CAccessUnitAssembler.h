#pragma once

// Puts the depacketised pieces of a video track (NAL units and fragments of them, or pieces of an
// MPEG-4 VOP) back together into whole pictures: all pieces of one picture carry the same RTP time,
// so a picture is complete when the first piece of the next one arrives. A picture in progress when
// the session ends is dropped, never delivered cut short. One thread.

#include <cstddef>
#include <cstdint>
#include <vector>

class CAccessUnitAssembler {
 public:
  static constexpr int64_t kNoTime = INT64_MIN;

  explicit CAccessUnitAssembler(std::size_t maxUnitBytes) : m_maxUnitBytes(maxUnitBytes) {}

  // Adds one piece with its time (kNoTime: the time of the picture in progress). When the piece
  // begins a new picture, the finished one is moved into `finished` with its time and true is
  // returned. A picture that grows past the limit is dropped whole.
  bool Add(const uint8_t* pData, std::size_t size, int64_t i64Time, std::vector<uint8_t>& finished,
           int64_t& i64FinishedTime);

  void Reset();

 private:
  std::size_t m_maxUnitBytes;
  std::vector<uint8_t> m_unit;
  int64_t m_i64Time = kNoTime;
  bool m_bInProgress = false;
  bool m_bOverflow = false;
};
