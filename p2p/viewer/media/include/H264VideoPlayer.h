#pragma once

// The video player of one pane: a bounded queue of owned frame copies, H.264 (libavcodec) and
// MJPEG (libjpeg) decoding, pacing by time stamps with a PlaybackClock, the decode callback and
// snapshots of the last picture. Decoding runs on a DecoderPool worker; frames arrive from the
// camera session's consumer thread; everything else runs on the control's UI thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "AVData.h"
#include "IVideoPlayer.h"
#include "PlaybackClock.h"
#include "VideoRenderer.h"

extern "C" {
struct SwsContext;
}

namespace LumiraView {

class H264Decoder;
class MjpegDecoder;
class DecoderWorker;

class H264VideoPlayer : public IVideoPlayer {
 public:
  static constexpr uint32_t kMinQueueCapacity = 2;
  static constexpr uint32_t kMaxQueueCapacity = 300'000;
  static constexpr uint32_t kRealTimeQueueCapacity = 90;
  static constexpr int64_t kJumpUs = 3'500'000;
  static constexpr int32_t kMinSpacingMs = 20;
  static constexpr int32_t kMaxDelayMs = 5000;

  explicit H264VideoPlayer(PlaybackClock::NowFunction now = &PlaybackClock::monotonicMicroseconds);
  ~H264VideoPlayer();
  H264VideoPlayer(const H264VideoPlayer&) = delete;
  H264VideoPlayer& operator=(const H264VideoPlayer&) = delete;

  void setDecodeCallBack(uintptr_t userValue, DecodeCallback callback, const int32_t* pContext) override;
  // Where pictures are drawn: a video-surface handle (0: decode without drawing) and the display
  // rectangle in it.
  void setWindow(uintptr_t window) override { m_hWindow = window; }
  void setWindowAndRect(uintptr_t window, int32_t x, int32_t y, int32_t width, int32_t height) override {
    setWindow(window);
    setDisplayRect(x, y, width, height);
  }
  void setDisplayRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void setStretch(bool bOn) override { m_bStretch = bOn; }
  // Auto-fit: the display rectangle's right and bottom follow the surface's size at each draw.
  void setAutoFit(bool bOn) override { m_bAutoFit = bOn; }
  // The pane paints over each picture: callback(user value, canvas, value); with bScaled on the
  // picture at the display size, else at the picture's own size. Pause holds it off, stop forgets it.
  void setDrawFuncForRender(uintptr_t userValue, DrawCallback callback, int32_t value, bool bScaled) override;
  // Drops the surface's picture so that it shows its background until the next one.
  void invalidateBackground() override;
  void setRenderEnabled(bool bOn) override { m_bRenderEnabled = bOn; }
  // The renderer (a SurfaceRenderer unless another is given).
  void setRenderer(std::unique_ptr<IVideoRenderer> pRenderer);
  // Set once the renderer could not take planar YUV pictures; never cleared.
  bool rgbConversion() const { return m_bRgbConversion; }
  void setTimestampPacing(bool bOn) override { m_bTimestampPacing = bOn; }
  void setQueueCapacity(int32_t iCount) override;
  void setRealTime(bool bOn) override;
  bool getRealTime() const override { return m_bRealTime; }
  void setMaxDelay(int32_t iMilliseconds) override;
  int32_t getMaxDelay() const override { return m_iMaxDelayMs; }
  void setReverse(bool bOn) override;
  void setSpeed(float fSpeed) override;
  float getSpeed() const override { return m_fSpeed; }
  void setWaitKeyFrameOnOverflow(bool bOn) override { m_bWaitKeyOnOverflow = bOn; }
  void resetQueue() override;

  int32_t open() override;
  void close() override;
  int32_t play() override;
  int32_t pause() override;
  int32_t stop() override;
  // Pauses, then decodes one queued frame.
  int32_t stepFrame() override;

  // 0; -54 when the frame cannot be copied; -63 when the queue is full (frame dropped).
  int32_t inputFrame(const AVData& frame) override;
  bool isQueueEmpty() const override;
  bool isQueueFull() const override;
  uint32_t queueCapacity() const { return m_dwCapacity; }
  uint32_t queuedFrames() const;

  // Picture settings, 0..100 (50 neutral); outside that range 50 is taken.
  void setBrightness(int32_t iValue) override { m_iBrightness = storedSetting(iValue); }
  void setContrast(int32_t iValue) override { m_iContrast = storedSetting(iValue); }
  void setHue(int32_t iValue) override { m_iHue = storedSetting(iValue); }
  void setSaturation(int32_t iValue) override { m_iSaturation = storedSetting(iValue); }
  int32_t getBrightness() const override { return m_iBrightness / 2; }
  int32_t getContrast() const override { return m_iContrast / 2; }
  int32_t getHue() const override { return m_iHue / 2; }
  int32_t getSaturation() const override { return m_iSaturation / 2; }
  void resetPicture() override;
  // Derived values of the stored settings (0..200 scale).
  double brightnessFactor() const { return m_iBrightness / 100.0; }
  double contrastFactor() const { return m_iContrast / 100.0; }
  int32_t hueDegrees() const;
  double saturationFactor() const;

  int64_t getLastFrameSequence() const override;
  int64_t getLastFrameTime() const override;
  void getPictureSize(int32_t& iWidth, int32_t& iHeight) const override;

  // Digital zoom, in picture pixels; the picture size must be known (a picture was drawn).
  int32_t zoomIn() override;
  // 1 when the zoom rectangle became the whole picture, else 0.
  int32_t zoomOut() override;
  // A rectangle of the window: 0; -58 for a zero or too small rectangle; -56 before a picture.
  int32_t zoomToRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void zoomReset() override;
  // 0 up, 1 right, 2 down, 3 left; -58 for any other direction.
  int32_t pan(int32_t direction, int32_t pixels) override;
  void setZoomRect(const PaneRect& rect) override;
  // The zoom rectangle the last picture was drawn with; a zoom operation shows in it once the
  // next picture is drawn.
  PaneRect getZoomRect() const override;
  // The zoom rectangle the next picture will be drawn with.
  PaneRect currentZoomRect() const;
  bool isZoomed() const;

  // Writes the last picture: format "JPG" or "BMP". 0, -56, -57, -58, -153 or -657.
  int32_t snapshot(const char* pszPath, const char* pszFormat) override;

  // Worker side. Milliseconds until the head frame is due: -1 empty queue, 0 now.
  int32_t timeUntilDue();
  // Decodes the head frame; true when it gave a picture.
  bool decodeOne();
  bool isPaused() const { return m_bPaused; }
  // Worker side, for a paused player: draws its last picture again, at most every 100 ms.
  void redrawPaused();
  int32_t playerId() const { return m_iPlayerId; }
  // Called by the pool under its lock.
  void attachTo(DecoderWorker* pWorker) { m_pWorker.store(pWorker); }

  PlaybackClock& clock() { return m_clock; }
  int64_t latencyUs() const { return m_clock.latency(); }
  int32_t catchUpFrames() const { return m_iCatchUpFrames; }
  int32_t minimumSpacingMs() const { return m_iMinSpacingMs; }

 private:
  static int32_t storedSetting(int32_t iValue) { return (iValue < 0 || iValue > 100) ? 100 : iValue * 2; }
  void clearQueueLocked();
  void startCatchUpLocked();
  bool decodeH264(const AVData& frame);
  bool decodeMjpeg(const AVData& frame);
  void applyAdjustment();
  // Sets the renderer up when needed, converts and draws the last picture; under the snapshot lock.
  int32_t renderLocked();
  int32_t setUpRendererLocked();

  PlaybackClock m_clock;
  std::atomic<bool> m_bOpened{false};
  std::atomic<bool> m_bPaused{false};
  int32_t m_iPlayerId = 0;
  std::atomic<DecoderWorker*> m_pWorker{nullptr};

  std::atomic<bool> m_bTimestampPacing{false};
  std::atomic<bool> m_bRealTime{false};
  int32_t m_iMaxDelayMs = 0;
  std::atomic<bool> m_bPacingOff{false};
  bool m_bReverse = false;
  std::atomic<float> m_fSpeed{1.0f};
  std::atomic<int32_t> m_iCatchUpFrames{0};
  std::atomic<int32_t> m_iMinSpacingMs{kMinSpacingMs};
  int64_t m_llLastDecodeStart = 0;
  uint32_t m_dwLastQueuedSequence = 0;
  bool m_bHasQueuedSequence = false;

  mutable std::mutex m_inputMutex;
  mutable std::mutex m_queueMutex;  // also guards the clock
  std::list<std::unique_ptr<AVData>> m_listQueue;
  std::atomic<uint32_t> m_dwCapacity{kMinQueueCapacity};
  bool m_bRecomputeCapacity = false;
  bool m_bWaitingForKeyFrame = false;
  bool m_bWaitKeyOnOverflow = false;

  std::unique_ptr<H264Decoder> m_pH264Decoder;
  std::unique_ptr<MjpegDecoder> m_pMjpegDecoder;
  bool m_bNeedReopen = true;
  int32_t m_iSpsWidth = 0;
  int32_t m_iSpsHeight = 0;

  mutable std::mutex m_snapshotMutex;  // also taken around every decode
  int32_t m_iPictureCodec = -1;        // 1 H.264, 2 MJPEG, -1 none
  int32_t m_iPictureWidth = 0;
  int32_t m_iPictureHeight = 0;
  int64_t m_llLastSequence = -1;
  int64_t m_llLastTime = -1;
  // The planar picture after adjustment: tightly packed Y, U, V.
  std::vector<uint8_t> m_vecPlanes;

  std::atomic<int32_t> m_iBrightness{100};
  std::atomic<int32_t> m_iContrast{100};
  std::atomic<int32_t> m_iHue{100};
  std::atomic<int32_t> m_iSaturation{100};

  std::unique_ptr<IVideoRenderer> m_pRenderer;
  std::atomic<uintptr_t> m_hWindow{0};
  PaneRect m_displayRect;
  std::atomic<bool> m_bStretch{false};
  std::atomic<bool> m_bAutoFit{false};
  bool m_bDisplayChanged = false;  // the next draw invalidates the background once
  int64_t m_llLastRedrawUs = 0;    // steady clock, of the last paused redraw
  std::atomic<bool> m_bRenderEnabled{true};
  bool m_bRendererReady = false;
  int32_t m_iSetUpWidth = 0;
  int32_t m_iSetUpHeight = 0;
  int32_t m_iSetUpCodec = -1;
  bool m_bRgbConversion = false;
  ::SwsContext* m_pConverter = nullptr;
  // Zoom state: picture size W x H (0 unknown), zoom rectangle Z, saved rectangle S, the last
  // destination D.
  mutable std::mutex m_zoomMutex;
  int32_t m_iZoomWidth = 0;
  int32_t m_iZoomHeight = 0;
  PaneRect m_zoomRect;
  PaneRect m_drawnZoomRect;  // Z as the last picture was drawn
  PaneRect m_savedRect;
  PaneRect m_lastDestination;
  bool m_bZoomed = false;
  int32_t m_iConverterFormat = -1;
  std::vector<uint8_t> m_vecBgra;

  std::mutex m_callbackMutex;
  uintptr_t m_uCallbackUser = 0;
  DecodeCallback m_pCallback = nullptr;
  const int32_t* m_pCallbackContext = nullptr;
  std::vector<uint8_t> m_vecCallbackBuffer;
};

}  // namespace LumiraView
