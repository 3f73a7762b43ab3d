/*
 * Runs a video player and an audio player under one stopped, playing or paused state, and holds a
 * pane's display settings until its video player opens. PanePlayer::open() copies the stored
 * settings into the video player, opens it and sets m_iMode to 2; from then on the callback
 * setters also pass new values straight through. Frames enter through inputFrame(), which sends
 * them to video or audio by media type. Calls on m_audio are made under m_mutex, while the video
 * player is called without it.
 */
#include "PanePlayer.h"

#include "ViewerResult.h"

namespace LumiraView {

DecodingPlayer::DecodingPlayer(PlaybackClock::NowFunction now) : m_pVideo(std::make_unique<H264VideoPlayer>(now)) {
  m_pVideo->setRealTime(true);
}

DecodingPlayer::~DecodingPlayer() { close(); }

int32_t DecodingPlayer::openVideo() {
  m_pVideo->setWaitKeyFrameOnOverflow(true);
  m_iLastWidth = 0;
  m_iLastHeight = 0;
  int32_t result = m_pVideo->open();
  if (result == 0) m_bVideoOpen = true;
  return result;
}

int32_t DecodingPlayer::play() {
  bool bReset = true;
  // Resuming a paused, non-real-time stream keeps the queued frames so playback goes on where it
  // stopped. A real-time stream, or a start from stopped, drops them, since they would be shown
  // late.
  if (m_iState == kPaused) bReset = m_pVideo->getRealTime();
  if (bReset) m_pVideo->resetQueue();
  int32_t result = m_pVideo->play();
  if (result != 0) return result;
  if (m_bSoundOn) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (bReset) m_audio.clear();
    result = m_audio.play();
    if (result != 0) return result;
  }
  m_iState = kPlaying;
  return 0;
}

int32_t DecodingPlayer::pause() {
  if (m_iState != kPlaying) return kResultWrongState;
  m_pVideo->pause();
  if (m_bSoundOn) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_audio.pause();
  }
  m_iState = kPaused;
  return 0;
}

int32_t DecodingPlayer::stop() {
  if (m_iState == kStopped) return 0;
  m_pVideo->stop();
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_bSoundOn) m_audio.stop();
  m_iState = kStopped;
  m_iLastWidth = 0;
  m_iLastHeight = 0;
  return 0;
}

void DecodingPlayer::close() {
  // The flags make a repeated close harmless for either player, which matters because the
  // destructor calls this again after an explicit close.
  if (m_bVideoOpen) {
    m_pVideo->close();
    m_bVideoOpen = false;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_bSoundOn) {
    m_audio.close();
    m_bSoundOn = false;
  }
  m_iState = kStopped;
}

int32_t DecodingPlayer::soundOn() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_bSoundOn) return 0;
  m_bSoundOn = true;
  m_audio.clear();
  int32_t result = m_audio.open();
  if (result != 0) return result;
  return m_audio.play();
}

void DecodingPlayer::soundOff() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_audio.close();
  m_bSoundOn = false;
}

int32_t DecodingPlayer::inputFrame(const AVData& frame) {
  if (frame.payloadKind != kPayloadElementary) return kResultUnsupportedFormat;
  int32_t result = 0;
  if (frame.mediaType == kMediaVideo) {
    // The size is noted before the state check, so it is known even while the player is stopped
    // and the frame itself is dropped.
    m_iLastWidth = frame.width;
    m_iLastHeight = frame.height;
    if (m_iState == kStopped) return 0;
    result = m_pVideo->inputFrame(frame);
  } else if (frame.mediaType == kMediaAudio) {
    if (!m_bSoundOn || m_iState == kStopped) return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Checked again under the lock, because soundOff() may have closed the audio player after the
    // first test.
    if (m_bSoundOn) result = m_audio.push(frame);
  } else {
    return kResultUnsupportedFormat;
  }
  // Only a full queue is passed back, so a caller can hold off and retry; other results of the two
  // players are reported as 0.
  return result == kResultQueueFull ? kResultQueueFull : 0;
}

int32_t DecodingPlayer::inputFrame(const MediaSample& sample) {
  if (sample.payloadKind != kPayloadElementary) return kResultUnsupportedFormat;
  AVData frame;
  describeSample(sample, frame);
  return inputFrame(frame);
}

void PanePlayer::setDrawFunc(uintptr_t userValue, DrawCallback callback, int32_t value) {
  m_uDrawUser = userValue;
  m_pDrawCallback = callback;
  m_iDrawValue = value;
  if (m_iMode == 2) m_decoding.video().setDrawFuncForRender(userValue, callback, value, false);
}

void PanePlayer::setDisplayRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  m_aiRect[0] = x;
  m_aiRect[1] = y;
  m_aiRect[2] = width;
  m_aiRect[3] = height;
}

void PanePlayer::setDecodeCallBack(uintptr_t userValue, DecodeCallback callback, const int32_t* pContext) {
  m_uCallbackUser = userValue;
  m_pCallback = callback;
  m_pCallbackContext = pContext;
  if (m_iMode == 2) m_decoding.video().setDecodeCallBack(userValue, callback, pContext);
}

int32_t PanePlayer::open() {
  // A second call succeeds at once and does not apply the stored settings again.
  if (m_decoding.isVideoOpen()) return 0;
  IVideoPlayer& video = m_decoding.video();
  video.setStretch(m_bStretch);
  video.setRenderEnabled(m_bRenderEnabled);
  video.setAutoFit(m_bAutoFit);
  video.setTimestampPacing(m_bTimestampPacing);
  // With -1 the video player keeps its own queue capacity.
  if (m_iQueueCapacity != -1) video.setQueueCapacity(m_iQueueCapacity);
  video.setSpeed(1.0f);
  video.setWindow(m_hWindow);
  video.setDisplayRect(m_aiRect[0], m_aiRect[1], m_aiRect[2], m_aiRect[3]);
  video.setDecodeCallBack(m_uCallbackUser, m_pCallback, m_pCallbackContext);
  video.setDrawFuncForRender(m_uDrawUser, m_pDrawCallback, m_iDrawValue, false);
  int32_t result = m_decoding.openVideo();
  if (result != 0) return result;
  m_iMode = 2;
  return 0;
}

}  // namespace LumiraView
