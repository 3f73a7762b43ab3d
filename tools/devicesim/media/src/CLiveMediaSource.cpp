/*
 * Delivers one live stream as video and audio frames in time order: the video comes from an
 * encoded loop that repeats without end, the audio is made frame by frame. Next opens the source
 * on first use, compares the times of the next video and the next audio frame and has FillVideo or
 * FillAudio fill in the earlier one. Both times are worked out from the frames delivered so far.
 * The place in the loop is counted apart from them, so that RequestKeyFrame can jump in the loop
 * without a jump in time.
 */
#include "CLiveMediaSource.h"

#include "CAudioFrameSynth.h"
#include "MediaStreamFormat.h"

namespace DeviceSimMedia {

CLiveMediaSource::CLiveMediaSource(const MediaSourceSettings& settings, uint64_t qwStartTimeMs,
                                   CLoopCache& cache)
    : m_settings(settings), m_cache(cache), m_qwStartTimeMs(qwStartTimeMs) {}

bool CLiveMediaSource::Open(std::string* pstrError) {
  // Once the loop is there, later calls cost nothing. After a failure m_pLoop stays null, so the
  // next call tries again.
  if (m_pLoop) return true;
  if (!m_settings.IsValid(pstrError)) return false;
  m_pLoop = m_cache.Get(m_settings.LoopKey(), pstrError);
  return m_pLoop != nullptr;
}

uint64_t CLiveMediaSource::VideoTimeMs() const {
  // The time is computed from the whole count, so rounding never adds up: at 30 frames a second,
  // frames 1, 2 and 3 come 33, 66 and 100 ms after the start. The divisor 1 covers a call made
  // before Open has checked the settings.
  return m_qwStartTimeMs +
         m_qwVideoFrames * 1000 / (m_settings.byFrameRate == 0 ? 1 : m_settings.byFrameRate);
}

uint64_t CLiveMediaSource::AudioTimeMs() const {
  return m_qwStartTimeMs + m_qwAudioFrames * kAudioFrameMs;
}

uint64_t CLiveMediaSource::NextFrameTimeMs() const {
  const uint64_t qwVideo = VideoTimeMs();
  // Without audio m_qwAudioFrames never advances, and AudioTimeMs would hold the result at the
  // start time.
  if (m_settings.eAudio == eAudioCodec::None) return qwVideo;
  const uint64_t qwAudio = AudioTimeMs();
  return qwAudio < qwVideo ? qwAudio : qwVideo;
}

bool CLiveMediaSource::Next(MediaFrame& frame) {
  if (!Open()) return false;
  // Video first when both are due at the same time.
  if (m_settings.eAudio != eAudioCodec::None && AudioTimeMs() < VideoTimeMs()) {
    FillAudio(frame);
  } else {
    FillVideo(frame);
  }
  return true;
}

// Skips ahead to the next key frame of the loop. With an interval of 25, position 30 has remainder
// 5 and moves to 50; in a loop of 100 frames, position 80 reaches 100 and wraps to 0. On a
// multiple of the interval the next frame is a key frame already.
void CLiveMediaSource::RequestKeyFrame() {
  if (!Open()) return;
  const uint32_t dwInterval = m_settings.dwKeyFrameInterval;
  const uint32_t dwRemainder = m_dwLoopPosition % dwInterval;
  if (dwRemainder == 0) return;
  m_dwLoopPosition += dwInterval - dwRemainder;
  if (m_dwLoopPosition >= m_pLoop->FrameCount()) m_dwLoopPosition = 0;
}

void CLiveMediaSource::FillVideo(MediaFrame& frame) {
  const uint32_t dwLoopFrame = m_dwLoopPosition;
  const auto payload = m_pLoop->Payload(dwLoopFrame);
  MediaStreamFormat::StreamFrameHeader header;
  header.byFrameType = m_pLoop->IsKeyFrame(dwLoopFrame) ? MediaStreamFormat::kFrameKey
                                                        : MediaStreamFormat::kFramePredicted;
  frame.qwTimeMs = VideoTimeMs();
  // Counts the frames delivered, not the place in the loop, so it runs on through loop ends and
  // key-frame jumps.
  header.dwSourceValue = static_cast<uint32_t>(m_qwVideoFrames);
  header.dwTimeStamp90kHz = TimeStamp90kHz(frame.qwTimeMs);
  header.byCodec = kCodecH264;
  MediaStreamFormat::EncodeFrameHeaderEx(header, static_cast<uint32_t>(payload.size()),
                                         frame.abyHeader);
  frame.byFrameType = header.byFrameType;
  frame.byCodec = header.byCodec;
  frame.dwTimeStamp90kHz = header.dwTimeStamp90kHz;
  frame.dwSourceValue = header.dwSourceValue;
  frame.dwHeaderSize = MediaStreamFormat::kFrameHeaderExSize;
  // The payload is not copied; m_pLoop holds on to the loop it comes from.
  frame.pbyPayload = payload.data();
  frame.dwPayloadSize = static_cast<uint32_t>(payload.size());
  ++m_qwVideoFrames;
  if (++m_dwLoopPosition >= m_pLoop->FrameCount()) m_dwLoopPosition = 0;
}

void CLiveMediaSource::FillAudio(MediaFrame& frame) {
  frame.qwTimeMs = AudioTimeMs();
  const uint32_t dwSize = CAudioFrameSynth::EncodeFrame(m_settings.eAudio, m_settings.Look(),
                                                        frame.qwTimeMs, m_abyAudio);
  MediaStreamFormat::StreamFrameHeader header;
  header.byFrameType = MediaStreamFormat::kFrameAudio;
  header.dwSourceValue = static_cast<uint32_t>(m_qwAudioFrames);
  header.dwTimeStamp90kHz = TimeStamp90kHz(frame.qwTimeMs);
  header.byCodec = CAudioFrameSynth::CodecByte(m_settings.eAudio);
  header.dwLength = dwSize;
  MediaStreamFormat::EncodeFrameHeader(header, frame.abyHeader);
  frame.byFrameType = header.byFrameType;
  frame.byCodec = header.byCodec;
  frame.dwTimeStamp90kHz = header.dwTimeStamp90kHz;
  frame.dwSourceValue = header.dwSourceValue;
  frame.dwHeaderSize = MediaStreamFormat::kFrameHeaderSize;
  // The payload stays in m_abyAudio, which the next audio frame reuses.
  frame.pbyPayload = m_abyAudio;
  frame.dwPayloadSize = dwSize;
  ++m_qwAudioFrames;
}

}  // namespace DeviceSimMedia
