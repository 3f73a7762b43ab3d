#pragma once

// The media player of one pane: PanePlayer keeps the pane's display settings and drives the
// DecodingPlayer, which owns the pane's video player and audio player and routes the camera
// session's frames to them by medium and state.

#include <cstdint>
#include <memory>
#include <mutex>

#include "AVData.h"
#include "AudioPlayer.h"
#include "H264VideoPlayer.h"

namespace LumiraView {

class DecodingPlayer {
 public:
  enum eState : int32_t { kStopped = 1, kPaused = 2, kPlaying = 3 };

  explicit DecodingPlayer(PlaybackClock::NowFunction now = &PlaybackClock::monotonicMicroseconds);
  ~DecodingPlayer();

  int32_t openVideo();
  int32_t play();
  int32_t pause();
  int32_t stop();
  void close();
  int32_t soundOn();
  void soundOff();
  // 0; -57 for frames that are not elementary or neither video nor audio; -63 when the video
  // queue or the sound buffer is full.
  int32_t inputFrame(const AVData& frame);
  // The camera session's form: the sample's bytes are used in place, not copied twice.
  int32_t inputFrame(const MediaSample& sample);

  IVideoPlayer& video() { return *m_pVideo; }
  AudioPlayer& audio() { return m_audio; }
  int32_t state() const { return m_iState; }
  bool isVideoOpen() const { return m_bVideoOpen; }
  bool isSoundOn() const { return m_bSoundOn; }
  int32_t lastWidth() const { return m_iLastWidth; }
  int32_t lastHeight() const { return m_iLastHeight; }

 private:
  std::unique_ptr<IVideoPlayer> m_pVideo;
  AudioPlayer m_audio;
  std::atomic<int32_t> m_iState{kStopped};
  bool m_bVideoOpen = false;
  std::atomic<bool> m_bSoundOn{false};
  std::atomic<int32_t> m_iLastWidth{0};
  std::atomic<int32_t> m_iLastHeight{0};
  // Serialises the state change of stop and every use of the audio player (a push may restart
  // its output while the UI thread switches sound).
  std::mutex m_mutex;
};

class PanePlayer {
 public:
  explicit PanePlayer(PlaybackClock::NowFunction now = &PlaybackClock::monotonicMicroseconds) : m_decoding(now) {}

  void setDisplayRect(int32_t x, int32_t y, int32_t width, int32_t height);
  void setStretch(bool bOn) { m_bStretch = bOn; }
  void setAutoFit(bool bOn) { m_bAutoFit = bOn; }
  // The pane's video surface (VideoSurface.h); 0 decodes without drawing.
  void setWindow(uintptr_t window) { m_hWindow = window; }
  void setRenderEnabled(bool bOn) { m_bRenderEnabled = bOn; }
  // Stored; once open also handed to the video player (unscaled).
  void setDrawFunc(uintptr_t userValue, DrawCallback callback, int32_t value);
  void setTimestampPacing(bool bOn) { m_bTimestampPacing = bOn; }
  void setQueueCapacity(int32_t iCapacity) { m_iQueueCapacity = iCapacity; }
  void setDecodeCallBack(uintptr_t userValue, DecodeCallback callback, const int32_t* pContext);
  int32_t open();
  int32_t stop() { return m_iMode == 0 ? -56 : m_decoding.stop(); }
  int32_t soundOn() { return m_iMode == 0 ? -56 : m_decoding.soundOn(); }
  int32_t soundOff() {
    if (m_iMode == 0) return -56;
    m_decoding.soundOff();
    return 0;
  }
  int32_t mode() const { return m_iMode; }
  DecodingPlayer& decoding() { return m_decoding; }
  const int32_t* displayRect() const { return m_aiRect; }

 private:
  DecodingPlayer m_decoding;
  int32_t m_iMode = 0;
  bool m_bStretch = false;
  bool m_bAutoFit = false;
  uintptr_t m_hWindow = 0;
  bool m_bRenderEnabled = true;
  uintptr_t m_uDrawUser = 0;
  DrawCallback m_pDrawCallback = nullptr;
  int32_t m_iDrawValue = 0;
  bool m_bTimestampPacing = false;
  int32_t m_iQueueCapacity = -1;
  int32_t m_aiRect[4] = {0, 0, 0, 0};
  uintptr_t m_uCallbackUser = 0;
  DecodeCallback m_pCallback = nullptr;
  const int32_t* m_pCallbackContext = nullptr;
};

}  // namespace LumiraView
