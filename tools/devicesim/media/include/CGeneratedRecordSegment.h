#pragma once

// A record file made on demand from the channel's encoded loop, never stored: its bytes, size and
// key-frame index are computed from the loop's frame sizes, so a recording of several days costs no
// memory beyond the loop. Frames lie on a grid from 1970: video frame g at g frame intervals, audio
// frame k at k * 40 ms, so every generated segment of a channel shows the same frame for the same
// time. The video of frame g is loop frame g modulo the loop length, and the segment starts on a
// key frame. The bytes of video frames are the H.264 frames of the loop behind the extended header.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CEncodedLoop.h"
#include "CLoopCache.h"
#include "IRecordSegment.h"
#include "MediaSourceSettings.h"

namespace DeviceSimMedia {

class CGeneratedRecordSegment : public IRecordSegment {
 public:
  // qwStartMs must be a multiple of StartGridMs(settings) and below qwEndMs, and the settings
  // valid; CRecordingGenerator takes care of both.
  CGeneratedRecordSegment(const MediaSourceSettings& settings, uint64_t qwStartMs, uint64_t qwEndMs,
                          uint32_t dwRecordType, std::string strName,
                          CLoopCache& cache = CLoopCache::Instance());

  // The spacing of possible segment starts: whole key-frame intervals that also hold whole audio
  // frames, so each segment starts with a key frame and a video frame.
  static uint64_t StartGridMs(const MediaSourceSettings& settings);

  uint32_t Channel() const override { return m_settings.dwChannel; }
  uint64_t StartMs() const override { return m_qwStartMs; }
  uint64_t EndMs() const override { return m_qwEndMs; }
  RecordSegmentInfo Info() const override;
  std::vector<KeyFrameEntry> KeyFrames() const override;
  uint64_t ReadAt(uint64_t qwOffset, uint8_t* pbyOut, uint64_t qwSize) const override;
  std::shared_ptr<const void> Pin() const override { return m_cache.Get(m_settings.LoopKey()); }

  // Frames of the file, video and audio.
  uint64_t FrameCount() const { return m_qwVideoFrames + m_qwAudioFrames; }

 private:
  // Frame m of the file in time order.
  struct FramePlace {
    bool bVideo = true;
    uint64_t qwIndex = 0;  // among the video or among the audio frames of the segment
  };
  FramePlace PlaceOf(uint64_t qwFrame) const;
  uint64_t VideoFramesBefore(uint64_t qwFrame) const;
  uint64_t OffsetOf(uint64_t qwFrame, const CEncodedLoop& loop) const;
  uint64_t VideoBytesBefore(uint64_t qwVideoIndex, const CEncodedLoop& loop) const;
  uint64_t FrameAtOffset(uint64_t qwOffset, const CEncodedLoop& loop) const;
  // Writes the frame's header (and the audio payload into pbyAudio); returns the header size and
  // points payload at the frame's payload.
  uint32_t BuildFrame(uint64_t qwFrame, const CEncodedLoop& loop, uint8_t* pbyHeader,
                      uint8_t* pbyAudio, const uint8_t*& pbyPayload, uint32_t& dwPayload) const;
  uint64_t SizeBytes(const CEncodedLoop& loop) const;

  MediaSourceSettings m_settings;
  CLoopCache& m_cache;
  uint64_t m_qwStartMs;
  uint64_t m_qwEndMs;
  uint32_t m_dwRecordType;
  std::string m_strName;
  uint32_t m_dwFrameMs;
  uint32_t m_dwAudioFrameBytes;   // header and payload; 0 without audio
  uint64_t m_qwFirstGlobalFrame;  // video frame number of the first frame since 1970
  uint64_t m_qwVideoFrames;
  uint64_t m_qwAudioFrames;
  // One period of the interleave (the least common multiple of the two frame intervals): for each
  // frame of the period whether it is video, and the video frames before it.
  std::vector<uint8_t> m_vecPeriodIsVideo;
  std::vector<uint32_t> m_vecPeriodVideoBefore;  // one more entry than the period has frames
  std::vector<uint32_t> m_vecPeriodVideoPlace;   // period position of each video frame
};

}  // namespace DeviceSimMedia
