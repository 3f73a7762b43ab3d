/*
 * Plays one video stream: compressed frames go in, and decoded pictures go to a window, a callback
 * or a file. inputFrame() queues copies of the frames and wakes the worker that play() got from
 * the decoder pool; timeUntilDue() tells when the front frame is due, and decodeOne() decodes and
 * renders it. m_queueMutex guards the queue and clock, m_snapshotMutex the decoded picture and
 * renderer, m_zoomMutex the zoom rectangles. m_queueMutex is given up before m_snapshotMutex is
 * taken, while m_zoomMutex and m_callbackMutex may be taken under m_snapshotMutex, not the other
 * way round.
 */
#include "H264VideoPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "DecoderPool.h"
#include "H264Decoder.h"
#include "H264Syntax.h"
#include "LumiraCodec.h"
#include "MjpegDecoder.h"
#include "PictureAdjustment.h"
#include "PictureFiles.h"
#include "ViewerResult.h"
#include "VideoSurface.h"

namespace LumiraView {
namespace {

// Starts at 1 because play() takes an id of 0 to mean that none was given yet.
std::atomic<int32_t> g_iNextPlayerId{1};

uint8_t clampByte(int64_t value) { return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255)); }

}  // namespace

H264VideoPlayer::H264VideoPlayer(PlaybackClock::NowFunction now)
    : m_clock(std::move(now)),
      m_pH264Decoder(std::make_unique<H264Decoder>()),
      m_pMjpegDecoder(std::make_unique<MjpegDecoder>()),
      m_pRenderer(std::make_unique<SurfaceRenderer>()) {}

// close() comes first because it detaches the player from its worker, which uses the converter in
// renderLocked().
H264VideoPlayer::~H264VideoPlayer() {
  close();
  sws_freeContext(m_pConverter);
}

void H264VideoPlayer::setDisplayRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  std::lock_guard<std::mutex> lock(m_snapshotMutex);
  PaneRect rect{x, y, x + width, y + height};
  if (!(rect == m_displayRect)) m_bDisplayChanged = true;
  m_displayRect = rect;
}

void H264VideoPlayer::setDrawFuncForRender(uintptr_t userValue, DrawCallback callback, int32_t value, bool bScaled) {
  std::lock_guard<std::mutex> lock(m_snapshotMutex);
  if (m_pRenderer) m_pRenderer->drawCallback().set(userValue, callback, value, bScaled);
}

// Takes no lock, since renderLocked() and setUpRendererLocked() call it with m_snapshotMutex held.
void H264VideoPlayer::invalidateBackground() {
  if (uintptr_t window = m_hWindow.load()) VideoSurface_Clear(window);
}

// Draws the last picture again during a pause, at most once every 100 ms however often it is
// called. Nothing is decoded, so a changed zoom or display rectangle shows up without moving on in
// the stream.
void H264VideoPlayer::redrawPaused() {
  if (!m_bPaused || !m_bRenderEnabled) return;
  const int64_t llNow = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
  std::lock_guard<std::mutex> lock(m_snapshotMutex);
  if (llNow - m_llLastRedrawUs < 100'000) return;
  m_llLastRedrawUs = llNow;
  if (m_iPictureCodec < 0) return;
  renderLocked();
}

// The old renderer is released under the lock, so no draw can be using it. Clearing
// m_bRendererReady makes the next renderLocked() set up the new one.
void H264VideoPlayer::setRenderer(std::unique_ptr<IVideoRenderer> pRenderer) {
  std::lock_guard<std::mutex> lock(m_snapshotMutex);
  if (m_pRenderer) m_pRenderer->release();
  m_pRenderer = std::move(pRenderer);
  m_bRendererReady = false;
}

// Needs m_snapshotMutex and a non-null renderer. The m_iSetUp* values record what the renderer was
// set up for; renderLocked() compares them with the current picture to notice a new size or codec.
// They are written only on success, and m_bRendererReady stays false after a failure, so the next
// picture tries again.
int32_t H264VideoPlayer::setUpRendererLocked() {
  m_pRenderer->release();
  m_bRendererReady = false;
  bool bYuv = m_iPictureCodec == kCodecH264B && !m_bRgbConversion;
  int32_t result = m_pRenderer->setUp(m_hWindow, m_iPictureWidth, m_iPictureHeight, bYuv);
  if (result == kRendererWantsRgb) {
    // The renderer takes no planar pictures: convert to its format from now on.
    m_bRgbConversion = true;
    m_pRenderer->release();
    result = m_pRenderer->setUp(m_hWindow, m_iPictureWidth, m_iPictureHeight, false);
  }
  if (result != 0) return kResultRendererFailed;
  m_bRendererReady = true;
  invalidateBackground();
  m_iSetUpWidth = m_iPictureWidth;
  m_iSetUpHeight = m_iPictureHeight;
  m_iSetUpCodec = m_iPictureCodec;
  return kResultOk;
}

// Needs m_snapshotMutex. Having no window, picture or renderer, or no usable display area, counts
// as success, so a player without a window still decodes. H.264 planes go to the renderer as they
// are unless it asked for RGB; all else is converted to BGRA first.
int32_t H264VideoPlayer::renderLocked() {
  if (m_hWindow == 0 || m_iPictureCodec < 0 || !m_pRenderer) return kResultOk;
  if (!m_bRendererReady || m_iSetUpWidth != m_iPictureWidth || m_iSetUpHeight != m_iPictureHeight ||
      m_iSetUpCodec != m_iPictureCodec) {
    if (int32_t result = setUpRendererLocked()) return result;
  }
  const int32_t w = m_iPictureWidth, h = m_iPictureHeight;
  RendererPicture picture;
  picture.width = w;
  picture.height = h;
  if (m_iPictureCodec == kCodecH264B && !m_bRgbConversion) {
    picture.bPlanarYuv = true;
    const std::size_t luma = static_cast<std::size_t>(w) * h;
    // Chroma sizes round up, as in decodeH264(), so odd sizes work: a 5x3 picture has 15 luma
    // bytes and two chroma planes of 3x2.
    const std::size_t chroma = static_cast<std::size_t>((w + 1) / 2) * ((h + 1) / 2);
    picture.apPlanes[0] = m_vecPlanes.data();
    picture.apPlanes[1] = m_vecPlanes.data() + luma;
    picture.apPlanes[2] = m_vecPlanes.data() + luma + chroma;
    picture.aiStrides[0] = w;
    picture.aiStrides[1] = picture.aiStrides[2] = (w + 1) / 2;
  } else {
    const bool bYuv = m_iPictureCodec == kCodecH264B;
    const int32_t format = bYuv ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_RGB24;
    // Gives back the same context while size and formats stay the same, and otherwise frees it and
    // makes a new one; m_pConverter must therefore take the result each time.
    m_pConverter = sws_getCachedContext(m_pConverter, w, h, static_cast<AVPixelFormat>(format), w, h, AV_PIX_FMT_BGRA,
                                        SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (m_pConverter == nullptr) return kResultNoMemory;
    m_vecBgra.resize(static_cast<std::size_t>(w) * h * 4);
    const std::size_t luma = static_cast<std::size_t>(w) * h;
    const std::size_t chroma = static_cast<std::size_t>((w + 1) / 2) * ((h + 1) / 2);
    const uint8_t* apSource[3] = {bYuv ? m_vecPlanes.data() : m_pMjpegDecoder->rgb().data(),
                                  bYuv ? m_vecPlanes.data() + luma : nullptr,
                                  bYuv ? m_vecPlanes.data() + luma + chroma : nullptr};
    const int aiSourceStride[3] = {bYuv ? w : w * 3, bYuv ? (w + 1) / 2 : 0, bYuv ? (w + 1) / 2 : 0};
    uint8_t* apTarget[1] = {m_vecBgra.data()};
    const int aiTargetStride[1] = {w * 4};
    sws_scale(m_pConverter, apSource, aiSourceStride, 0, h, apTarget, aiTargetStride);
    // MJPEG pictures get the picture settings here; H.264 ones got them on their planes.
    if (!bYuv) adjustRgb(32, w, h, m_vecBgra.data(), {m_iBrightness, m_iContrast, m_iHue, m_iSaturation});
    picture.apPlanes[0] = m_vecBgra.data();
    picture.aiStrides[0] = w * 4;
  }
  // The window is measured at each draw, so a resize needs no call from outside. A failed or empty
  // measurement skips this draw and leaves the old rectangle in place.
  if (m_bAutoFit) {
    int32_t iWidth = -1, iHeight = -1;
    VideoSurface_GetSize(m_hWindow, &iWidth, &iHeight);
    if (iWidth < 0 || iHeight < 0 || (iWidth == 0 && iHeight == 0)) return kResultOk;
    if (m_displayRect.right != iWidth || m_displayRect.bottom != iHeight) m_bDisplayChanged = true;
    m_displayRect.right = iWidth;
    m_displayRect.bottom = iHeight;
  }
  const PaneRect display = m_displayRect;
  if (display.left < 0 || display.top < 0 || display.right <= 0 || display.bottom <= 0) return kResultOk;
  const PaneRect destination = m_bStretch ? display : letterbox(w, h, display);
  PaneRect source{0, 0, w, h};
  {
    std::lock_guard<std::mutex> zoomLock(m_zoomMutex);
    // The zoom rectangles are in picture pixels, so they mean nothing once the picture size
    // changes. This also runs for the first picture after open(), which sets m_iZoomWidth to 0;
    // the zoom then starts as the whole picture.
    if (w != m_iZoomWidth || h != m_iZoomHeight) {
      const int32_t iOldWidth = m_iZoomWidth, iOldHeight = m_iZoomHeight;
      // In the old picture's pixels. The current rectangle, not the one last drawn: a zoom the
      // user chose just before the size change is kept.
      const PaneRect drawn = m_zoomRect;
      m_iZoomWidth = w;
      m_iZoomHeight = h;
      m_zoomRect = m_savedRect = source;
      if (m_bZoomed && iOldWidth > 0 && iOldHeight > 0) {
        // The stream changed its picture size while zoomed: the same part of the scene stays
        // zoomed, scaled to the new size and fitted to its aspect.
        PaneRect scaled{static_cast<int32_t>(int64_t{drawn.left} * w / iOldWidth),
                        static_cast<int32_t>(int64_t{drawn.top} * h / iOldHeight),
                        std::min(w, static_cast<int32_t>(int64_t{drawn.right} * w / iOldWidth)),
                        std::min(h, static_cast<int32_t>(int64_t{drawn.bottom} * h / iOldHeight))};
        if (scaled.width() > 20 && scaled.height() > 20) {
          m_zoomRect = m_savedRect = letterbox(w, h, scaled);
        } else {
          m_bZoomed = false;
        }
      } else {
        m_bZoomed = false;
      }
    }
    // Kept for zoomToRect(), which gets window coordinates and must know where the picture was
    // drawn.
    m_lastDestination = destination;
    if (m_bZoomed) source = m_zoomRect;
    m_drawnZoomRect = m_zoomRect;
  }
  if (m_bDisplayChanged) {
    m_bDisplayChanged = false;
    invalidateBackground();
  }
  int32_t result = m_pRenderer->draw(picture, m_hWindow, source, destination);
  // The renderer may refuse planar input only when drawing. This call still reports a failure; the
  // following pictures take the BGRA path.
  if (result == kRendererWantsRgb) {
    m_bRgbConversion = true;
    setUpRendererLocked();
  } else if (result != 0) {
    m_bRendererReady = false;
  }
  return result == 0 ? kResultOk : kResultRendererFailed;
}

// Only the pointer pContext is stored, and the value behind it is read at each picture, so it must
// stay valid until the callback is replaced or stop() clears it. Once this returns, the old
// callback is no longer running, because it is called under the same mutex.
void H264VideoPlayer::setDecodeCallBack(uintptr_t userValue, DecodeCallback callback,
                                        const int32_t* pContext) {
  std::lock_guard<std::mutex> lock(m_callbackMutex);
  m_uCallbackUser = userValue;
  m_pCallback = callback;
  m_pCallbackContext = pContext;
}

void H264VideoPlayer::clearQueueLocked() { m_listQueue.clear(); }

// Needs m_queueMutex. With a latency of 500,000 us and 10 frames waiting, the spacing is 500000 /
// 1000 / 10 = 50 ms, used only if it is above kMinSpacingMs. decodeOne() counts m_iCatchUpFrames
// down and restores the normal spacing at zero.
void H264VideoPlayer::startCatchUpLocked() {
  // The frames already queued are shown spaced over the latency instead of by their time stamps.
  m_clock.reset();
  int32_t iQueued = static_cast<int32_t>(m_listQueue.size());
  m_iCatchUpFrames = iQueued;
  if (iQueued != 0) {
    int32_t iSpacing = static_cast<int32_t>(m_clock.latency() / 1000 / iQueued);
    if (iSpacing > kMinSpacingMs) m_iMinSpacingMs = iSpacing;
  }
}

void H264VideoPlayer::setQueueCapacity(int32_t iCount) {
  if (iCount <= 0) return;
  uint32_t dwCapacity = std::clamp<uint32_t>(static_cast<uint32_t>(iCount), kMinQueueCapacity, kMaxQueueCapacity);
  std::lock_guard<std::mutex> lock(m_queueMutex);
  if (static_cast<uint32_t>(iCount) < m_dwCapacity) clearQueueLocked();
  m_dwCapacity = dwCapacity;
}

// Switching on drops the queued frames and sets the real-time capacity; switching off keeps both
// queue and capacity. In real time, a frame lost to a full queue also makes inputFrame() wait for
// a key frame.
void H264VideoPlayer::setRealTime(bool bOn) {
  if (bOn && !m_bRealTime) {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    clearQueueLocked();
    m_dwCapacity = kRealTimeQueueCapacity;
  }
  m_bRealTime = bOn;
  m_bWaitKeyOnOverflow = bOn;
}

// Outside real time the capacity depends on the frame rate, which only a frame can tell, so the
// work is left to the next inputFrame(). In real time a delay of 0 turns pacing off, and frames
// are due at once.
void H264VideoPlayer::setMaxDelay(int32_t iMilliseconds) {
  int32_t iValue = std::clamp(iMilliseconds, 0, kMaxDelayMs);
  std::lock_guard<std::mutex> lock(m_queueMutex);
  if (iValue == m_iMaxDelayMs) return;
  m_iMaxDelayMs = iValue;
  if (!m_bRealTime) {
    m_bRecomputeCapacity = true;
    return;
  }
  if (iValue == 0) {
    m_bPacingOff = true;
    return;
  }
  m_bPacingOff = false;
  m_clock.limitLatency(int64_t{iValue} * 1000);
  // For a delay of 1000 ms and a capacity of 90, 90 / 30 * 1000 = 3000 is below 9000, so the
  // capacity rises to 270, or to kMaxQueueCapacity if that is less. It is not lowered here.
  if (static_cast<int64_t>(m_dwCapacity / 30) * 1000 < int64_t{iValue} * 9) {
    m_dwCapacity = std::min<uint32_t>(static_cast<uint32_t>(iValue) * 270 / 1000, kMaxQueueCapacity);
  }
  // The division comes first, so the window grows in whole seconds: 900 ms gives 10 and 2500 ms
  // gives 30.
  m_clock.setAveragingWindow(iValue / 1000 * 10 + 10);
}

// Frames queued for the old direction are useless in the new one, and decoding can only start
// again at a key frame. The clock is reset so that inputFrame() does not mirror time stamps around
// the old base.
void H264VideoPlayer::setReverse(bool bOn) {
  std::lock_guard<std::mutex> lock(m_queueMutex);
  if (bOn == m_bReverse) return;
  clearQueueLocked();
  m_bWaitingForKeyFrame = true;
  m_iCatchUpFrames = 0;
  m_iMinSpacingMs = kMinSpacingMs;
  m_clock.reset();
  m_bReverse = bOn;
}

void H264VideoPlayer::setSpeed(float fSpeed) {
  if (fSpeed == m_fSpeed) return;
  m_fSpeed = fSpeed;
  std::lock_guard<std::mutex> lock(m_queueMutex);
  // 1000 / 0 and other rates outside 32..32,000 leave the clock's rate as it is.
  double dRate = 1000.0 / fSpeed;
  if (std::isfinite(dRate) && dRate >= 32 && dRate <= 32'000) m_clock.setRate(static_cast<int32_t>(dRate));
}

void H264VideoPlayer::resetQueue() {
  std::lock_guard<std::mutex> lock(m_queueMutex);
  clearQueueLocked();
  m_bWaitingForKeyFrame = true;
  m_iCatchUpFrames = 0;
  m_iMinSpacingMs = kMinSpacingMs;
}

bool H264VideoPlayer::isQueueEmpty() const {
  std::lock_guard<std::mutex> lock(m_queueMutex);
  return m_listQueue.empty();
}

bool H264VideoPlayer::isQueueFull() const {
  std::lock_guard<std::mutex> lock(m_queueMutex);
  return m_listQueue.size() >= m_dwCapacity;
}

uint32_t H264VideoPlayer::queuedFrames() const {
  std::lock_guard<std::mutex> lock(m_queueMutex);
  return static_cast<uint32_t>(m_listQueue.size());
}

// Copies the frame, so the caller may reuse its buffer on return. Predicted frames that arrive
// while a key frame is awaited are dropped with kResultOk: the caller need not send them again, as
// they cannot be decoded without it. A full queue is reported as kResultQueueFull and the frame is
// not taken. m_inputMutex lets one caller in at a time.
int32_t H264VideoPlayer::inputFrame(const AVData& frame) {
  std::lock_guard<std::mutex> inputLock(m_inputMutex);
  std::unique_lock<std::mutex> lock(m_queueMutex);
  if (frame.frameKind == kFramePredicted && m_bWaitingForKeyFrame) return kResultOk;
  if (m_bRecomputeCapacity) {
    m_bRecomputeCapacity = false;
    int64_t llRate = frame.frameRate == 0 ? 25 : frame.frameRate;
    // A delay of 2000 ms at 25 frames a second asks for 50 frames, before the limits. A frame rate
    // of 0 counts as 25.
    uint32_t dwCapacity = static_cast<uint32_t>(
        std::clamp<int64_t>(llRate * m_iMaxDelayMs / 1000, kMinQueueCapacity, kMaxQueueCapacity));
    if (dwCapacity < m_dwCapacity) clearQueueLocked();
    m_dwCapacity = dwCapacity;
  }
  if (m_listQueue.size() >= m_dwCapacity) {
    // The frames that follow may refer to the one refused here, so predicted ones are dropped
    // until the next key frame.
    if (m_bWaitKeyOnOverflow) m_bWaitingForKeyFrame = true;
    return kResultQueueFull;
  }
  auto pCopy = std::make_unique<AVData>();
  pCopy->assign(frame);
  pCopy->release();
  // Eight spare bytes behind the frame: a decoder may read a little past the end of its input.
  if (frame.data() != nullptr && frame.length() > 0) {
    if (!pCopy->allocate(frame.length() + 8)) {
      if (m_bWaitKeyOnOverflow) m_bWaitingForKeyFrame = true;
      return kResultNoMemory;
    }
    pCopy->copyData(frame.data(), frame.length());
    std::memset(pCopy->ownedData() + frame.length(), 0, 8);
  }
  m_bWaitingForKeyFrame = false;

  bool bPacing = m_bTimestampPacing && !m_bPacingOff;
  int64_t llTimestamp = static_cast<int64_t>(frame.timestamp);
  if (m_bReverse && bPacing && m_clock.isRunning()) {
    // Backward playback brings falling time stamps, but the clock needs rising ones, so they are
    // mirrored around its base: with a base of 1,000,000, a stamp of 960,000 becomes 1,040,000.
    // The queued copy is changed too, since timeUntilDue() and decodeOne() read it there.
    llTimestamp = 2 * m_clock.baseTimestamp() - llTimestamp;
    pCopy->timestamp = static_cast<uint64_t>(llTimestamp);
  }
  // sourceWord must go up by one from frame to frame. This is checked only for H.264 at normal
  // speed, and only once an earlier frame has been queued since stop().
  bool bGap = frame.codecId == kCodecH264B && m_fSpeed == 1.0f && m_bHasQueuedSequence &&
              frame.sourceWord != m_dwLastQueuedSequence + 1;
  m_dwLastQueuedSequence = frame.sourceWord;
  m_bHasQueuedSequence = true;

  if (bPacing) {
    if (m_clock.isRunning() && m_bRealTime &&
        (llTimestamp < m_clock.lastInputTimestamp() ||
         llTimestamp - m_clock.lastInputTimestamp() > kJumpUs || bGap)) {
      // Called before the new frame is pushed, so only the frames from before the jump are counted
      // for catching up.
      startCatchUpLocked();
    }
    bool bLate = m_clock.input(llTimestamp, m_bRealTime);
    int64_t llMaxUs = int64_t{m_iMaxDelayMs} * 1000;
    if (m_bRealTime && bLate && m_clock.latency() < llMaxUs) {
      // The latency grows by the median lateness up to the allowed delay, and only in steps above
      // 10 ms, so small jitter leaves it alone. From 200,000 us, a median of 50,000 gives 250,000,
      // while one of 5,000 changes nothing.
      int64_t llCandidate = std::min(m_clock.latency() + m_clock.medianLateness(), llMaxUs);
      if (llCandidate > m_clock.latency() + 10'000) m_clock.increaseLatency(llCandidate);
    }
  }
  m_listQueue.push_back(std::move(pCopy));
  // Unlocked before the wake-up, so that the woken worker does not have to wait for this mutex.
  lock.unlock();
  if (DecoderWorker* pWorker = m_pWorker.load()) pWorker->wake();
  return kResultOk;
}

// Milliseconds until the front frame should be decoded, 0 for now, -1 for an empty queue. A paused
// player gets 0 as well, so holding frames back during a pause is not done here. Although it reads
// like a query, it can restart the clock or the catch-up when it finds a jump in the time stamps.
int32_t H264VideoPlayer::timeUntilDue() {
  std::lock_guard<std::mutex> lock(m_queueMutex);
  if (m_listQueue.empty()) return -1;
  if (!m_bTimestampPacing) return 0;
  if (m_bPacingOff || m_bPaused) return 0;
  int64_t llNow = m_clock.now();
  int64_t llSpacing = 0;
  if (m_bRealTime && m_fSpeed == 1.0f) {
    // Keeps real-time frames from coming out in a burst: with a spacing of 40 ms and the last
    // decode begun 10 ms ago, 30 ms are left.
    llSpacing = std::max<int64_t>(0, m_iMinSpacingMs - (llNow - m_llLastDecodeStart) / 1000);
  }
  // A wait outside this window is taken for a jump in the time stamps. A latency of 500 ms gives
  // 4000 ms either way, and double speed halves that to 2000.
  double dWindowMs = static_cast<double>(m_clock.latency() / 1000 + 3500);
  float fSpeed = m_fSpeed;
  if (fSpeed != 1.0f && fSpeed > 0) dWindowMs /= fSpeed;
  if (!m_clock.isRunning() || m_iCatchUpFrames > 0) return static_cast<int32_t>(llSpacing);
  int64_t llTimestamp = static_cast<int64_t>(m_listQueue.front()->timestamp);
  int64_t llWaitMs = (m_clock.presentationTime(llTimestamp) - llNow) / 1000;
  if (llWaitMs >= -dWindowMs && llWaitMs <= dWindowMs) {
    return static_cast<int32_t>(std::max<int64_t>({llWaitMs, 0, llSpacing}));
  }
  // The time stamps jumped while frames waited.
  if (m_bRealTime) {
    startCatchUpLocked();
  } else {
    m_clock.rebase(llTimestamp);
  }
  return static_cast<int32_t>(llSpacing);
}

// Takes one frame off the queue, decodes it and draws the picture, if there is one. The queue lock
// covers only the removal, so inputFrame() can go on during a slow decode. It checks neither the
// due time nor a pause, which is what lets stepFrame() use it. False means an empty queue or a
// frame without a picture.
bool H264VideoPlayer::decodeOne() {
  std::unique_ptr<AVData> pFrame;
  {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (m_listQueue.empty()) return false;
    pFrame = std::move(m_listQueue.front());
    m_listQueue.pop_front();
    int64_t llNow = m_clock.now();
    if (m_bRealTime && m_fSpeed == 1.0f) m_llLastDecodeStart = llNow;
    if (m_iCatchUpFrames > 0 && --m_iCatchUpFrames == 0) m_iMinSpacingMs = kMinSpacingMs;
    if (m_clock.isRunning()) m_clock.setPresented(static_cast<int64_t>(pFrame->timestamp), llNow);
  }
  std::lock_guard<std::mutex> snapshotLock(m_snapshotMutex);
  bool bPicture = false;
  if (pFrame->codecId == kCodecH264B) {
    bPicture = decodeH264(*pFrame);
  } else if (pFrame->codecId == kCodecMjpeg) {
    bPicture = decodeMjpeg(*pFrame);
  }
  if (bPicture) {
    m_llLastSequence = pFrame->sourceWord;
    m_llLastTime = static_cast<int64_t>(pFrame->timestamp);
    if (m_bRenderEnabled) renderLocked();
  }
  return bPicture;
}

bool H264VideoPlayer::decodeH264(const AVData& frame) {
  const uint8_t* pData = frame.data();
  std::size_t length = frame.length();
  // After open() or a decoder error, frames are dropped until one carries a sequence parameter
  // set, because the decoder cannot start without it. Bytes before the parameter set are cut off.
  // A failed open() leaves the flag set, so the next such frame tries again.
  if (m_bNeedReopen) {
    // The parameter set may follow an access unit delimiter or SEI, and may use either start code.
    int64_t llOffset = findNalUnit(pData, length, kNalSps);
    if (llOffset < 0) return false;
    pData += llOffset;
    length -= static_cast<std::size_t>(llOffset);
    SequenceParameterSet sps;
    readSps(pData, length, sps);
    m_iSpsWidth = sps.pictureWidth();
    m_iSpsHeight = sps.pictureHeight();
    // The size in the frame's own header caps the parsed one, and 0 there means no cap. These
    // values only feed getPictureSize(); the picture buffers below use the decoder's size.
    if (frame.width > 0) m_iSpsWidth = std::min(m_iSpsWidth, frame.width);
    if (frame.height > 0) m_iSpsHeight = std::min(m_iSpsHeight, frame.height);
    if (!m_pH264Decoder->open()) {
      std::fprintf(stderr, "------------------open Failed 2.1----------------------\n");
      return false;
    }
    m_bNeedReopen = false;
  }
  int result = m_pH264Decoder->decode(pData, length);
  if (result < 0) {
    m_bNeedReopen = true;
    return false;
  }
  if (result == 0) return false;
  const AVFrame* pPicture = m_pH264Decoder->picture();
  int32_t iWidth = pPicture->width;
  int32_t iHeight = pPicture->height;
  if (pPicture->format != 0 /* AV_PIX_FMT_YUV420P */ && pPicture->format != 12 /* YUVJ420P */) {
    return false;
  }
  std::size_t lumaBytes = static_cast<std::size_t>(iWidth) * iHeight;
  int32_t iChromaWidth = (iWidth + 1) / 2;
  int32_t iChromaHeight = (iHeight + 1) / 2;
  std::size_t chromaBytes = static_cast<std::size_t>(iChromaWidth) * iChromaHeight;
  // 1920x1080 needs 2,073,600 luma bytes and twice 518,400 for chroma, 3,110,400 in all.
  m_vecPlanes.resize(lumaBytes + 2 * chromaBytes);
  uint8_t* pOut = m_vecPlanes.data();
  for (int32_t row = 0; row < iHeight; ++row, pOut += iWidth) {
    // Copied row by row because the decoder's rows can be padded (linesize above the width), while
    // m_vecPlanes is packed, as rendering, snapshot() and the callback expect.
    std::memcpy(pOut, pPicture->data[0] + static_cast<std::ptrdiff_t>(row) * pPicture->linesize[0], iWidth);
  }
  for (int plane = 1; plane <= 2; ++plane) {
    for (int32_t row = 0; row < iChromaHeight; ++row, pOut += iChromaWidth) {
      std::memcpy(pOut, pPicture->data[plane] + static_cast<std::ptrdiff_t>(row) * pPicture->linesize[plane],
                  iChromaWidth);
    }
  }
  m_iPictureCodec = kCodecH264B;
  m_iPictureWidth = iWidth;
  m_iPictureHeight = iHeight;
  // Done once on the stored planes and before the callback, so callback, window and snapshot all
  // get the adjusted picture.
  applyAdjustment();
  std::lock_guard<std::mutex> lock(m_callbackMutex);
  if (m_pCallback != nullptr) {
    DecodedPictureInfo info{iWidth, iHeight, static_cast<int32_t>(frame.timestamp / 90), 5, frame.frameRate};
    // Runs with m_snapshotMutex and m_callbackMutex held, so the callback must not call methods
    // that take either of them, such as snapshot() or setDecodeCallBack(). The planes are
    // overwritten by the next picture, so it must copy what it wants to keep.
    m_pCallback(m_uCallbackUser, m_vecPlanes.data(), static_cast<uint32_t>(m_vecPlanes.size()), &info,
                m_pCallbackContext != nullptr ? *m_pCallbackContext : 0);
  }
  return true;
}

// The pixels stay in the MJPEG decoder, and renderLocked() and snapshot() read them there. The
// callback gets them without the picture settings, which are applied only to the BGRA copy made
// for drawing.
bool H264VideoPlayer::decodeMjpeg(const AVData& frame) {
  if (!m_pMjpegDecoder->decode(frame.data(), frame.length())) return false;
  m_iPictureCodec = kCodecMjpeg;
  m_iPictureWidth = m_pMjpegDecoder->width();
  m_iPictureHeight = m_pMjpegDecoder->height();
  std::lock_guard<std::mutex> lock(m_callbackMutex);
  if (m_pCallback != nullptr) {
    DecodedPictureInfo info{m_iPictureWidth, m_iPictureHeight, static_cast<int32_t>(frame.timestamp / 90), 8,
                            frame.frameRate};
    m_pCallback(m_uCallbackUser, m_pMjpegDecoder->rgb().data(),
                static_cast<uint32_t>(m_pMjpegDecoder->rgb().size()), &info,
                m_pCallbackContext != nullptr ? *m_pCallbackContext : 0);
  }
  return true;
}

// The neutral 100 maps to 0 degrees, 150 to 90, and values below 100 to the upper half of the
// circle: 50 gives 270.
int32_t H264VideoPlayer::hueDegrees() const {
  int32_t iStored = m_iHue;
  return iStored < 100 ? static_cast<int32_t>(iStored * 1.8 + 180) : static_cast<int32_t>((iStored - 100) * 1.8);
}

// Two slopes that meet at the neutral 100: 50 gives 0.5, 100 gives 1 and 200 gives 3.
double H264VideoPlayer::saturationFactor() const {
  int32_t iStored = m_iSaturation;
  return iStored <= 100 ? iStored / 100.0 : (iStored - 100) / 50.0 + 1;
}

void H264VideoPlayer::resetPicture() {
  m_iBrightness = 100;
  m_iContrast = 100;
  m_iHue = 100;
  m_iSaturation = 100;
}

// Changes m_vecPlanes in place, so it must run exactly once for each decoded picture; a second run
// would apply the settings twice. The early return leaves a neutral picture bit for bit as
// decoded.
void H264VideoPlayer::applyAdjustment() {
  double dBrightness = brightnessFactor();
  double dContrast = contrastFactor();
  int32_t iHue = hueDegrees();
  double dSaturation = saturationFactor();
  if (dBrightness == 1.0 && dContrast == 1.0 && iHue == 0 && dSaturation == 1.0) return;
  std::size_t lumaBytes = static_cast<std::size_t>(m_iPictureWidth) * m_iPictureHeight;
  std::size_t chromaBytes = static_cast<std::size_t>((m_iPictureWidth + 1) / 2) * ((m_iPictureHeight + 1) / 2);
  // Luma through a table (gamma stays 1.0, whose curve is the identity).
  int32_t c8 = static_cast<int32_t>(dContrast * 255);
  int32_t b = static_cast<int32_t>((dBrightness - 1) * 255);
  uint8_t abyTable[256];
  // Contrast turns around the middle grey: at contrast 2 and neutral brightness c8 is 510, so 128
  // stays 128, 64 falls to 0 and 192 rises to 255.
  for (int32_t j = 0; j < 256; ++j) abyTable[j] = clampByte(j * c8 / 256 + b - c8 / 2 + 128);
  for (std::size_t i = 0; i < lumaBytes; ++i) m_vecPlanes[i] = abyTable[m_vecPlanes[i]];
  // Chroma: a rotation by the hue and a scale by the saturation, in fixed point.
  int64_t a = static_cast<int64_t>(dSaturation * 256);
  float fTheta = static_cast<float>(iHue * M_PI / 180);
  int64_t cosine = static_cast<int64_t>(std::cos(fTheta) * 32768);
  int64_t sine = static_cast<int64_t>(std::sin(fTheta) * 32768);
  uint8_t* pU = m_vecPlanes.data() + lumaBytes;
  uint8_t* pV = pU + chromaBytes;
  for (std::size_t i = 0; i < chromaBytes; ++i) {
    int64_t u = pU[i] - 128;
    int64_t v = pV[i] - 128;
    // The factors are scaled by 32768, hence the shift by 15. A hue of 90 degrees turns (u, v)
    // into (-v, u). Both results come from the old u and v, so neither may be written back before
    // the other is worked out.
    int64_t uRotated = (cosine * u - sine * v) >> 15;
    int64_t vRotated = (sine * u + cosine * v) >> 15;
    pU[i] = clampByte(((a * uRotated) >> 8) + 128);
    pV[i] = clampByte(((a * vRotated) >> 8) + 128);
  }
}

int64_t H264VideoPlayer::getLastFrameSequence() const {
  std::lock_guard<std::mutex> lock(m_snapshotMutex);
  return m_llLastSequence;
}

int64_t H264VideoPlayer::getLastFrameTime() const {
  std::lock_guard<std::mutex> lock(m_snapshotMutex);
  return m_llLastTime;
}

// Gives the size from the last parameter set, which can differ from that of the decoded picture.
void H264VideoPlayer::getPictureSize(int32_t& iWidth, int32_t& iHeight) const {
  std::lock_guard<std::mutex> lock(m_snapshotMutex);
  iWidth = m_iSpsWidth;
  iHeight = m_iSpsHeight;
}

// Opening the decoder first reports a missing codec before any state changes. m_bNeedReopen then
// makes decodeH264() open it again at the first parameter set. Playback does not start until
// play().
int32_t H264VideoPlayer::open() {
  if (!m_pH264Decoder->open()) return kResultDecoderOpenFailed;
  {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    clearQueueLocked();
  }
  {
    std::lock_guard<std::mutex> lock(m_snapshotMutex);
    m_iPictureCodec = -1;
    m_llLastSequence = -1;
    m_llLastTime = -1;
    m_bNeedReopen = true;
  }
  {
    // The next stream's picture size is not known yet: zooming starts again.
    std::lock_guard<std::mutex> lock(m_zoomMutex);
    m_iZoomWidth = m_iZoomHeight = 0;
    m_bZoomed = false;
  }
  m_bOpened = true;
  resetPicture();
  return kResultOk;
}

// Starts or resumes. The id is given on the first call, even before open(), and kept from then on.
int32_t H264VideoPlayer::play() {
  if (m_iPlayerId == 0) m_iPlayerId = g_iNextPlayerId++;
  if (!m_bOpened) return kResultOk;
  if (m_bPaused) {
    m_bPaused = false;
    {
      std::lock_guard<std::mutex> lock(m_snapshotMutex);
      if (m_pRenderer) m_pRenderer->drawCallback().setEnabled(true);
    }
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_clock.resume();
  }
  DecoderPool::instance().attach(this);
  return kResultOk;
}

int32_t H264VideoPlayer::pause() {
  if (!m_bOpened || m_bPaused) return kResultOk;
  m_bPaused = true;
  {
    std::lock_guard<std::mutex> lock(m_snapshotMutex);
    if (m_pRenderer) m_pRenderer->drawCallback().setEnabled(false);
  }
  std::lock_guard<std::mutex> lock(m_queueMutex);
  m_clock.pause();
  return kResultOk;
}

// Pauses if needed, then decodes the next queued frame on the caller's thread. The clock is reset
// because a stepped frame does not follow real time.
int32_t H264VideoPlayer::stepFrame() {
  if (!m_bOpened) return kResultOk;
  if (!m_bPaused) pause();
  {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_clock.reset();
  }
  decodeOne();
  return kResultOk;
}

// The player stays open, so play() can start it again, but the callbacks must be set anew. As
// detaching waits for the worker, this must not be called from the decode callback or with a mutex
// held that the worker needs.
int32_t H264VideoPlayer::stop() {
  if (!m_bOpened) return kResultOk;
  // Detaching waits for a running pass of the worker, so no pass touches this player afterwards.
  DecoderPool::instance().detach(this);
  m_bPaused = false;
  {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    clearQueueLocked();
    m_iCatchUpFrames = 0;
    m_iMinSpacingMs = kMinSpacingMs;
    m_bHasQueuedSequence = false;
    m_clock.reset();
  }
  setDecodeCallBack(0, nullptr, nullptr);
  {
    std::lock_guard<std::mutex> lock(m_snapshotMutex);
    if (m_pRenderer) m_pRenderer->drawCallback().clear();
    m_llLastTime = -1;
  }
  invalidateBackground();
  return kResultOk;
}

// stop() must come first: once the worker is detached, the decoder, renderer and planes can be let
// go. A second call does nothing.
void H264VideoPlayer::close() {
  if (!m_bOpened) return;
  stop();
  m_bOpened = false;
  m_pH264Decoder->close();
  std::lock_guard<std::mutex> lock(m_snapshotMutex);
  if (m_pRenderer) m_pRenderer->release();
  m_bRendererReady = false;
  m_iPictureCodec = -1;
  m_vecPlanes.clear();
  m_vecPlanes.shrink_to_fit();
}

// Cuts a tenth off each side, so 1920x1080 becomes 1536x864 at 192,108. Results of 20 pixels or
// less in either direction are refused, yet kResultOk is returned. The new rectangle is drawn at
// the next render.
int32_t H264VideoPlayer::zoomIn() {
  std::lock_guard<std::mutex> lock(m_zoomMutex);
  if (m_iZoomWidth == 0) return kResultWrongState;
  const PaneRect z = m_zoomRect, s = m_savedRect;
  const int32_t dx = static_cast<int32_t>(z.width() * 0.1), dy = static_cast<int32_t>(z.height() * 0.1);
  PaneRect next{z.left + dx, z.top + dy, z.right - dx, z.bottom - dy};
  const bool bInside = z.left >= s.left && z.top >= s.top && z.right <= s.right && z.bottom <= s.bottom;
  if (!bInside) {
    next = {std::max(next.left, s.left), std::max(next.top, s.top), std::min(next.right, s.right),
            std::min(next.bottom, s.bottom)};
  }
  if (next.width() <= 20 || next.height() <= 20) return kResultOk;
  m_zoomRect = next == s ? next : letterbox(m_iZoomWidth, m_iZoomHeight, next);
  m_bZoomed = true;
  return kResultOk;
}

// Adds a tenth of the current size on each side, so it is no exact inverse of zoomIn(). Returns 1
// when the whole picture is in view and 0 when it is not.
int32_t H264VideoPlayer::zoomOut() {
  std::lock_guard<std::mutex> lock(m_zoomMutex);
  if (m_iZoomWidth == 0) return kResultWrongState;
  const PaneRect z = m_zoomRect, s = m_savedRect;
  const int32_t dx = static_cast<int32_t>(z.width() * 0.1), dy = static_cast<int32_t>(z.height() * 0.1);
  PaneRect next{std::max(0, z.left - dx), std::max(0, z.top - dy), std::min(m_iZoomWidth, z.right + dx),
                std::min(m_iZoomHeight, z.bottom + dy)};
  // From strictly inside m_savedRect, growth stops at that rectangle; once an edge touches it, the
  // next call can go past it, up to the whole picture.
  const bool bStrictlyInside = z.left > s.left && z.top > s.top && z.right < s.right && z.bottom < s.bottom;
  if (bStrictlyInside) {
    next = {std::max(next.left, s.left), std::max(next.top, s.top), std::min(next.right, s.right),
            std::min(next.bottom, s.bottom)};
  }
  if (next.width() <= 20 || next.height() <= 20) return 0;
  m_zoomRect = next == s ? next : letterbox(m_iZoomWidth, m_iZoomHeight, next);
  m_bZoomed = true;
  return m_zoomRect == PaneRect{0, 0, m_iZoomWidth, m_iZoomHeight} ? 1 : 0;
}

int32_t H264VideoPlayer::zoomToRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width == 0 || height == 0) return kResultBadArgument;
  std::lock_guard<std::mutex> lock(m_zoomMutex);
  if (m_iZoomWidth == 0) return kResultWrongState;
  const PaneRect d = m_lastDestination;
  if (d.width() <= 0 || d.height() <= 0) return kResultWrongState;
  // Clipped to the destination and moved into its coordinates.
  PaneRect r{std::max(x, d.left) - d.left, std::max(y, d.top) - d.top, std::min(x + width, d.right) - d.left,
             std::min(y + height, d.bottom) - d.top};
  if (r.width() <= 0 || r.height() <= 0) return kResultBadArgument;
  // From here on r is relative to the drawn picture; scale turns window pixels into picture
  // pixels. With 1920 picture pixels shown across 960, scale is 2 and an r.left of 100 lies 200
  // pixels into the current zoom. Selections thus build on each other.
  r = aspectCover(m_iZoomWidth, m_iZoomHeight, r);
  const double scale = static_cast<double>(m_zoomRect.width()) / d.width();
  if (r.width() * scale <= 20 || r.height() * scale <= 20) return kResultBadArgument;
  PaneRect next{m_zoomRect.left + static_cast<int32_t>(r.left * scale), m_zoomRect.top + static_cast<int32_t>(r.top * scale),
                m_zoomRect.left + static_cast<int32_t>(r.right * scale),
                m_zoomRect.top + static_cast<int32_t>(r.bottom * scale)};
  next.right = std::min(next.right, m_iZoomWidth);
  next.bottom = std::min(next.bottom, m_iZoomHeight);
  // Also becomes the rectangle that zoomIn() and zoomOut() measure against.
  m_zoomRect = m_savedRect = letterbox(m_iZoomWidth, m_iZoomHeight, next);
  m_bZoomed = true;
  return kResultOk;
}

// m_savedRect is left alone, so a zoomIn() after the reset is clipped to the rectangle chosen
// last.
void H264VideoPlayer::zoomReset() {
  std::lock_guard<std::mutex> lock(m_zoomMutex);
  m_zoomRect = {0, 0, m_iZoomWidth, m_iZoomHeight};
  m_bZoomed = false;
}

// 0 moves up, 1 right, 2 down and 3 left, stopping at the picture's edge with the size unchanged.
// In a 1920 wide picture, a 960 wide view at 900 moved right by 100 stops at 960.
int32_t H264VideoPlayer::pan(int32_t direction, int32_t pixels) {
  if (direction < 0 || direction > 3) return kResultBadArgument;
  std::lock_guard<std::mutex> lock(m_zoomMutex);
  PaneRect& z = m_zoomRect;
  const int32_t w = z.width(), h = z.height();
  switch (direction) {
    case 0: z.top = std::max(0, z.top - pixels); break;
    case 1: z.left = std::min(m_iZoomWidth - w, z.left + pixels); break;
    case 2: z.top = std::min(m_iZoomHeight - h, z.top + pixels); break;
    default: z.left = std::max(0, z.left - pixels); break;
  }
  z.right = z.left + w;
  z.bottom = z.top + h;
  m_bZoomed = true;
  return kResultOk;
}

// Stored unchecked and without setting m_bZoomed, so it affects drawing only while the player is
// zoomed.
void H264VideoPlayer::setZoomRect(const PaneRect& rect) {
  std::lock_guard<std::mutex> lock(m_zoomMutex);
  m_zoomRect = rect;
}

// The rectangle as of the last render; currentZoomRect() gives the one chosen since, which may not
// have been drawn yet.
PaneRect H264VideoPlayer::getZoomRect() const {
  std::lock_guard<std::mutex> lock(m_zoomMutex);
  return m_drawnZoomRect;
}

PaneRect H264VideoPlayer::currentZoomRect() const {
  std::lock_guard<std::mutex> lock(m_zoomMutex);
  return m_zoomRect;
}

bool H264VideoPlayer::isZoomed() const {
  std::lock_guard<std::mutex> lock(m_zoomMutex);
  return m_bZoomed;
}

// Saves the whole picture at its decoded size, without the zoom. Holding m_snapshotMutex keeps the
// worker from replacing the picture meanwhile, so decoding waits while the file is written.
int32_t H264VideoPlayer::snapshot(const char* pszPath, const char* pszFormat) {
  std::lock_guard<std::mutex> lock(m_snapshotMutex);
  if (m_iPictureCodec != kCodecH264B && m_iPictureCodec != kCodecMjpeg) return kResultWrongState;
  if (pszFormat == nullptr) return kResultUnsupportedFormat;
  bool bJpeg = std::strcmp(pszFormat, "JPG") == 0;
  if (!bJpeg && std::strcmp(pszFormat, "BMP") != 0) return kResultUnsupportedFormat;
  int32_t iWidth = m_iPictureWidth;
  int32_t iHeight = m_iPictureHeight;
  std::vector<uint8_t> vecPixels(static_cast<std::size_t>(iWidth) * iHeight * 3);
  if (m_iPictureCodec == kCodecH264B) {
    SwsContext* pScaler = sws_getContext(iWidth, iHeight, AV_PIX_FMT_YUV420P, iWidth, iHeight,
                                         bJpeg ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr,
                                         nullptr, nullptr);
    if (pScaler == nullptr) return kResultNoMemory;
    std::size_t lumaBytes = static_cast<std::size_t>(iWidth) * iHeight;
    std::size_t chromaBytes = static_cast<std::size_t>((iWidth + 1) / 2) * ((iHeight + 1) / 2);
    const uint8_t* apSource[3] = {m_vecPlanes.data(), m_vecPlanes.data() + lumaBytes,
                                  m_vecPlanes.data() + lumaBytes + chromaBytes};
    const int aiSourceStride[3] = {iWidth, (iWidth + 1) / 2, (iWidth + 1) / 2};
    uint8_t* apTarget[1] = {vecPixels.data()};
    const int aiTargetStride[1] = {iWidth * 3};
    sws_scale(pScaler, apSource, aiSourceStride, 0, iHeight, apTarget, aiTargetStride);
    sws_freeContext(pScaler);
  } else {
    const uint8_t* pRgb = m_pMjpegDecoder->rgb().data();
    std::memcpy(vecPixels.data(), pRgb, vecPixels.size());
    if (!bJpeg) {
      // The decoder gives RGB but the BMP path takes BGR, as in the H.264 branch, so the first and
      // third byte of each pixel change places.
      for (std::size_t i = 0; i + 2 < vecPixels.size(); i += 3) std::swap(vecPixels[i], vecPixels[i + 2]);
    }
  }
  if (bJpeg) return writeJpegFile(vecPixels.data(), iWidth, iHeight, pszPath) ? kResultOk : kResultJpegNotWritten;
  return writeBmpFile(pszPath, iWidth, iHeight, vecPixels.data());
}

}  // namespace LumiraView
