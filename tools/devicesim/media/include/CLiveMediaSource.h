#pragma once

// The live stream of one channel and stream kind: the channel's encoded loop replayed for ever with
// fresh time stamps and source values, and audio frames made on the fly, in time order (a video
// frame before the audio frame of the same time). Frame n of the video is due at start + n frame
// intervals, audio frame k at start + k * 40 ms; the source does not wait itself (CFramePacer
// does).
//
// One thread at a time uses a source; any number of sources share the loop cache.

#include <cstdint>
#include <memory>
#include <string>

#include "CEncodedLoop.h"
#include "CLoopCache.h"
#include "MediaCodecValues.h"
#include "MediaFrame.h"
#include "MediaSourceSettings.h"

namespace DeviceSimMedia {

class CLiveMediaSource {
 public:
  CLiveMediaSource(const MediaSourceSettings& settings, uint64_t qwStartTimeMs,
                   CLoopCache& cache = CLoopCache::Instance());

  // Fetches (or encodes) the loop. Next does this itself; calling it first moves the encoding out
  // of the first frame's time. False with the reason when the settings are invalid or encoding
  // fails.
  bool Open(std::string* pstrError = nullptr);
  // The next frame. The first video frame is a key frame. False only when Open fails.
  bool Next(MediaFrame& frame);
  // The time of the frame that Next gives next.
  uint64_t NextFrameTimeMs() const;
  // Makes the next video frame a key frame, as a device does when a new viewer joins: the replay
  // jumps to the start of the next group of pictures (it stays where it is when already there).
  void RequestKeyFrame();

  const MediaSourceSettings& Settings() const { return m_settings; }

 private:
  void FillVideo(MediaFrame& frame);
  void FillAudio(MediaFrame& frame);
  uint64_t VideoTimeMs() const;
  uint64_t AudioTimeMs() const;

  MediaSourceSettings m_settings;
  CLoopCache& m_cache;
  std::shared_ptr<const CEncodedLoop> m_pLoop;
  uint64_t m_qwStartTimeMs;
  uint64_t m_qwVideoFrames = 0;              // video frames given so far
  uint64_t m_qwAudioFrames = 0;              // audio frames given so far
  uint32_t m_dwLoopPosition = 0;             // the loop frame that the next video frame replays
  uint8_t m_abyAudio[kG711FrameBytes] = {};  // the payload of the last audio frame
};

}  // namespace DeviceSimMedia
