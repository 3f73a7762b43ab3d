/*
 * Plays one live camera channel in a pane and can record it to AVI files at the same time. A
 * worker thread repeats threadStep, which first gets a session from the registry, attaches this
 * player and starts the preview, then watches for missing frames and posts status changes. Frames
 * arrive through onEvent on the delivering thread and go to the decoder and, while recording, to
 * the recorder. Both paths read the stream format saved by an earlier event. Call start before
 * play; stop ends the thread, preview and decoder but leaves the recorder to stopRecording.
 */
#include "WmPhoneRemoteLivePlayer.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "TechnicHelpers.h"
#include "VideoSurface.h"
#include "ViewerResult.h"
#include "WmPhoneManageService.h"

namespace LumiraView {

namespace {
constexpr uint32_t kH264Word = 0x34363248;         // "H264" read as a little-endian word
constexpr uint32_t kH264ReversedWord = 0x48323634;  // the same four characters in reverse order
constexpr int32_t kCodecH264 = 1;
constexpr int32_t kCodecNone = 255;
constexpr int32_t kThreadNotStarted = -62;
// The description both frame records take from a received frame and the stream format: the
// decoding path's MediaSample and the recording path's AVData.
template <class TRecord>
void describeFrame(TRecord& record, const VexoMediaFrameInfo& frame, const StreamFormatRecord& stFormat,
                   const char* pszDeviceId, int32_t iCodec) {
  // Media kinds other than 0 are treated as audio, here and in both frame paths.
  bool bAudio = frame.mediaKind != 0;
  record.setSourceId(pszDeviceId);
  record.sourceWord = frame.frameIndex;
  record.sourceChannel = frame.channel;
  record.payloadKind = kPayloadElementary;
  // Only frame type 1 counts as a key frame, and recordingPath waits for one before it changes
  // files.
  record.frameKind = frame.frameType == 1 ? kFrameKey : kFramePredicted;
  record.mediaType = bAudio ? kMediaAudio : kMediaVideo;
  record.codecId = iCodec;
  record.formatRate = bAudio ? stFormat.audioRateWord() : stFormat.videoRateWord();
  record.frameRate = stFormat.frameRate();
  record.width = stFormat.width();
  record.height = stFormat.height();
}

}  // namespace

// An unlisted tag gives kCodecNone, on which decodingPath drops the audio frame.
int32_t audioCodecForDecoding(uint16_t wTag) {
  switch (wTag) {
    case 31257: return 102;  // G.711 A-law
    case 31264: return 105;  // G.726
    case 31269: return 103;  // G.711 mu-law
    case 31270: return 110;  // AAC
    default: return kCodecNone;
  }
}

int32_t audioCodecForRecording(uint16_t wTag) {
  // mu-law is played but not recorded.
  return wTag == 31269 ? kCodecNone : audioCodecForDecoding(wTag);
}

// The result also decides about retries: threadStep tries again only on kStatusConnectFailed, so
// an unlisted code is retried while the three listed ones end the thread.
int32_t previewFailureStatus(int iResult) {
  switch (iResult) {
    case VEXO_RET_USER_PWD_ERROR: return kStatusUserPasswordError;
    case VEXO_RET_MAX_USER_ERROR: return kStatusTooManyUsers;
    case VEXO_RET_DEVICE_OFFLINE: return kStatusDeviceOffline;
    default: return kStatusConnectFailed;
  }
}

// A word of 0, a format that names no codec, is taken as H.264 so that its frames are still
// decoded.
int32_t videoCodecOfWord(uint32_t dwWord) {
  return dwWord == 0 || dwWord == kH264Word || dwWord == kH264ReversedWord ? kCodecH264 : kCodecNone;
}

// The thread is only prepared here; start runs it. Its step captures this, so the player must stay
// at one address.
WmPhoneRemoteLivePlayer::WmPhoneRemoteLivePlayer(const Technic::DeviceLoginRecord& login, int32_t iChannel,
                                                 ViewerClock clock)
    : WmConsumerInterface(kStreamConsumer), m_login(login), m_iChannel(iChannel), m_clock(std::move(clock)) {
  m_llLastFrameTickMs = m_clock.tickMs();
  m_pThread = std::make_unique<Technic::GThread>(
      "WmPhoneRemoteLivePlayer", [] { return 0; }, [this] { return threadStep(); }, [] { return 0; });
  m_pThread->setSkipFactor(5);
}

// stop comes first so that the thread has been told to end and the session has let go of this
// consumer before the members disappear.
WmPhoneRemoteLivePlayer::~WmPhoneRemoteLivePlayer() {
  stop();
  m_pThread.reset();
}

// The worker thread reads these fields without a lock, so set them before start. A message of 0
// turns notification off.
void WmPhoneRemoteLivePlayer::setNotify(PaneNotifyFunction notify, uint32_t message, intptr_t lParam) {
  m_notify = std::move(notify);
  m_dwNotifyMessage = message;
  m_lNotifyParam = lParam;
}

// The pane player is told in either case, the video player only if it is already open. Throughout
// this class video() is reached only in mode 2.
void WmPhoneRemoteLivePlayer::setStretch(bool bOn) {
  m_panePlayer.setStretch(bOn);
  if (m_panePlayer.mode() == 2) m_panePlayer.decoding().video().setStretch(bOn);
}

void WmPhoneRemoteLivePlayer::setWindowAndRect(uintptr_t window, int32_t x, int32_t y, int32_t width, int32_t height) {
  m_panePlayer.setWindow(window);
  m_panePlayer.setDisplayRect(x, y, width, height);
  if (m_panePlayer.mode() == 2) m_panePlayer.decoding().video().setWindowAndRect(window, x, y, width, height);
}

void WmPhoneRemoteLivePlayer::setDisplayRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  m_panePlayer.setDisplayRect(x, y, width, height);
  if (m_panePlayer.mode() == 2) m_panePlayer.decoding().video().setDisplayRect(x, y, width, height);
}

void WmPhoneRemoteLivePlayer::setDecodeCallBack(uintptr_t userValue, DecodeCallback callback, const int32_t* pContext) {
  m_panePlayer.setDecodeCallBack(userValue, callback, pContext);
}

// Call it before start: threadStep reads the token when it adds the session, and a session already
// in the registry keeps its own login.
void WmPhoneRemoteLivePlayer::setToken(const std::string& strToken) {
  m_bTokenAbsent = false;
  m_strToken = strToken;
}

// Does nothing and returns 0 when already running. The pane is opened before the thread starts, so
// the first frames find a decoder to go to.
int32_t WmPhoneRemoteLivePlayer::start() {
  if (m_bStarted || m_pThread->isRunning()) return 0;
  int32_t result = m_panePlayer.open();
  if (result != 0) return result;
  if (m_bSoundOn) m_panePlayer.soundOn();
  {
    std::lock_guard<std::mutex> lock(m_stopLock);
    // Left set by an earlier stop, the flag would end the new thread at its first wait.
    m_bStopRequested = false;
  }
  return m_pThread->start() ? 0 : kThreadNotStarted;
}

// Needs the pane to be open, which is why openAndPlay calls start first.
int32_t WmPhoneRemoteLivePlayer::play() {
  Technic::QxLockGuard guard(playerLock(), __FILE__, __LINE__);
  if (m_panePlayer.mode() != 2) return kResultWrongState;
  m_panePlayer.decoding().video().setSpeed(1.0f);
  return m_panePlayer.decoding().play();
}

int32_t WmPhoneRemoteLivePlayer::openAndPlay() {
  int32_t result = start();
  return result == 0 ? play() : result;
}

// A sleep that stop can cut short: true means a stop was requested, false that the time ran out.
// The predicate also catches a request made before the wait began.
bool WmPhoneRemoteLivePlayer::waitForStop(int64_t llMilliseconds) {
  std::unique_lock<std::mutex> lock(m_stopLock);
  return m_stopSignal.wait_for(lock, std::chrono::milliseconds(llMilliseconds), [this] { return m_bStopRequested; });
}

// The flag is set under m_stopLock before the signal, so a thread about to wait cannot miss it.
// The thread is stopped before m_bStarted is read, because threadStep sets that flag. A repeated
// call finds it false and does not lower the shared preview count again.
void WmPhoneRemoteLivePlayer::stop() {
  Technic::QxLockGuard guard(playerLock(), __FILE__, __LINE__);
  {
    std::lock_guard<std::mutex> lock(m_stopLock);
    m_bStopRequested = true;
  }
  m_stopSignal.notify_all();
  m_pThread->stop();
  if (m_bStarted) {
    std::shared_ptr<WmPhoneCam> pSession = WmPhoneManageService::instance().find(m_login.szDeviceId, m_iChannel);
    if (pSession != nullptr) {
      pSession->stopPreview();
      pSession->detach(name());
    }
  } else if (auto pSession = WmPhoneManageService::instance().find(m_login.szDeviceId, m_iChannel)) {
    // A player stopped between its attach and its preview start is not left in the list.
    pSession->detach(name());
  }
  m_bStarted = false;
  if (m_panePlayer.mode() == 2) {
    m_panePlayer.decoding().video().invalidateBackground();
    m_panePlayer.decoding().stop();
  }
  // Closed only after the detach, when the session no longer delivers frames to this player.
  m_panePlayer.decoding().close();
  m_iStreamType = 1;
  // Zero makes decodingPath take the time of day afresh at the next start.
  m_qwRunningTimestamp = 0;
}

// Posts even an unchanged status; the step that repeats each second goes through
// postStatusWhenChanged so the pane is not flooded.
void WmPhoneRemoteLivePlayer::postStatus(int32_t iStatus) {
  m_iLastStatus = iStatus;
  if (m_notify && m_dwNotifyMessage != 0) m_notify(m_dwNotifyMessage, uintptr_t(iStatus), m_lNotifyParam);
}

void WmPhoneRemoteLivePlayer::postStatusWhenChanged(int32_t iStatus) {
  if (m_iLastStatus != iStatus) postStatus(iStatus);
}

// Returns 0 to be run again and -1 to end the thread. Each step is either one attempt to start the
// preview or, once it runs, one check on the flow of frames.
int WmPhoneRemoteLivePlayer::threadStep() {
  WmPhoneManageService& registry = WmPhoneManageService::instance();
  if (!m_bStarted) {
    // Repeated on each attempt: add accepts an existing session, and the attach was undone after
    // the last failure. Attaching before the connect lets the player receive the first format
    // event. A refused add shows up below as a null session.
    registry.add(m_iChannel, m_login, m_bTokenAbsent ? nullptr : &m_strToken);
    registry.attach(m_login.szDeviceId, m_iChannel, this);
    bool bStreamFlag = m_iStreamType != 1;
    std::shared_ptr<WmPhoneCam> pSession = registry.find(m_login.szDeviceId, m_iChannel);
    int result = -1;
    if (pSession != nullptr && pSession->connect() == 1) {
      result = pSession->startPreview(bStreamFlag);
      if (result == 1) {
        // Set before the stream type is read again, while setStreamType stores the type before it
        // reads this flag. Whichever side comes second sees the other's change, so a switch is not
        // lost.
        m_bStarted = true;
        // A stream type chosen while the preview was starting found the player not yet started
        // and left the switch to this thread (a switch to the flag already in use does nothing).
        if ((m_iStreamType != 1) != bStreamFlag) pSession->switchStream(m_iStreamType != 1);
        postStatusWhenChanged(kStatusPlaying);
        m_iFailedAttempts = 0;
        // Time spent connecting must not count as time without frames, or a slow connect could be
        // reported as a loss straight away.
        m_llLastFrameTickMs = m_clock.tickMs();
        return 0;
      }
    }
    if (pSession != nullptr) pSession->detach(name());
    // A short pause between attempts. If stop was requested the thread ends here without posting a
    // failure.
    if (waitForStop(10)) return -1;
    int32_t iStatus = previewFailureStatus(result);
    postStatusWhenChanged(iStatus);
    // A wrong password, too many users or an offline device end the thread at once; only the
    // general failure goes on to be counted and retried.
    if (iStatus != kStatusConnectFailed) {
      m_iFailedAttempts = 0;
      return -1;
    }
    ++m_iFailedAttempts;
    // With a limit of 3 the first two failures return 0 and try again, and the third posts
    // kStatusAttemptLimit and ends the thread.
    if (m_iFailedAttempts < m_iConnectAttemptLimit) return 0;
    postStatusWhenChanged(kStatusAttemptLimit);
    return -1;
  }
  // Pictures still queued keep the pane from being reported as loading or lost. A pane that is not
  // open counts as empty.
  bool bQueueEmpty = m_panePlayer.mode() != 2 || m_panePlayer.decoding().video().isQueueEmpty();
  int64_t llSinceFrameMs = m_clock.tickMs() - m_llLastFrameTickMs;
  // The loss test comes before the loading test because a long gap can satisfy both. When frames
  // return after a loss, one step posts kStatusPlaying, and the next, about a second later,
  // kStatusLoadingOver.
  if (llSinceFrameMs > kLostAfterMs && bQueueEmpty) {
    // Guards the clearing as well as the message, so the picture is wiped once per loss and not at
    // each check.
    if (m_iLastStatus != kStatusVideoLost) {
      // The last picture goes: a frozen picture under the text would pass for a live one.
      if (m_panePlayer.mode() == 2) m_panePlayer.decoding().video().invalidateBackground();
      postStatus(kStatusVideoLost);
    }
  } else if (llSinceFrameMs > kLoadingAfterMs && bQueueEmpty)
    postStatusWhenChanged(kStatusLoading);
  else if (m_iLastStatus == kStatusVideoLost)
    // Frames flow again after a loss: the pane plays again and makes its PTZ controller anew.
    postStatus(kStatusPlaying);
  else
    postStatusWhenChanged(kStatusLoadingOver);
  // Sets the pace of the checks at about one a second, and stop can break it off.
  return waitForStop(1000) ? -1 : 0;
}

// Runs on the session's delivering thread, and also on the worker thread when attach replays the
// format. The format is therefore copied under m_formatLock and the frame paths read it the same
// way.
int WmPhoneRemoteLivePlayer::onEvent(IVexoDevice*, int iEvent, void* pData, int iConnKind) {
  if (iConnKind != VEXO_CONN_PREVIEW || pData == nullptr) return 0;
  if (iEvent == VEXO_EVENT_STREAM_FORMAT) {
    std::lock_guard<std::mutex> lock(m_formatLock);
    std::memcpy(m_stStreamFormat.abyBytes, pData, sizeof(m_stStreamFormat.abyBytes));
  } else if (iEvent == VEXO_EVENT_MEDIA_FRAME) {
    const auto& frame = *static_cast<const VexoMediaFrameInfo*>(pData);
    // Audio frames count too, and so do frames the decoder later drops: the check is about the
    // connection, not the picture.
    m_llLastFrameTickMs = m_clock.tickMs();
    decodingPath(frame);
    // A quick test without the record lock; recordingPath repeats it under the lock.
    if (m_bRecording) recordingPath(frame);
  }
  return 0;
}

// Also keeps the running timestamp that recordingPath puts on its records, so it must run first
// for each frame. The timestamp moves on before frames are dropped, and recording keeps its timing
// even when nothing is decoded.
void WmPhoneRemoteLivePlayer::decodingPath(const VexoMediaFrameInfo& frame) {
  StreamFormatRecord stFormat;
  {
    std::lock_guard<std::mutex> lock(m_formatLock);
    stFormat = m_stStreamFormat;
  }
  bool bAudio = frame.mediaKind != 0;
  int32_t iCodec = bAudio ? audioCodecForDecoding(stFormat.audioCodecTag()) : videoCodecOfWord(stFormat.videoCodecWord());
  int32_t iFrameRate = stFormat.frameRate();
  if (m_qwRunningTimestamp == 0) {
    // The first frame takes local time cut to whole seconds: 12,345,678 microseconds become
    // 12,000,000.
    m_qwRunningTimestamp = uint64_t(m_clock.localMicros() / 1'000'000) * 1'000'000;
  } else if (!bAudio && iFrameRate > 0) {
    // Only video moves the time; audio takes the current value. The division is in whole
    // milliseconds: 25 frames a second add 40,000 microseconds, and 30 add 33,000, not 33,333.
    m_qwRunningTimestamp += uint64_t(1000 / iFrameRate) * 1000;
  }
  // With the sound off, audio stops here but is still recorded, since recordingPath does not look
  // at m_bSoundOn.
  if ((bAudio && !m_bSoundOn) || iCodec == kCodecNone || frame.data == nullptr || frame.length == 0) return;
  MediaSample sample;
  if (!sample.allocate(frame.length)) return;
  describeFrame(sample, frame, stFormat, m_login.szDeviceId, iCodec);
  sample.liveSession = 1;
  sample.timestamp = m_qwRunningTimestamp;
  sample.copyData(frame.data, frame.length);
  if (m_panePlayer.mode() == 2) m_panePlayer.decoding().inputFrame(sample);
}

// The current local time is part of the name, so each split gets its own. It reads the record
// folder, so both callers hold m_recordLock.
std::string WmPhoneRemoteLivePlayer::recordFileName() const {
  return mediaFileName(m_strRecordFolder, m_login.szDeviceId, m_login.szDeviceName, m_iChannel,
                       localDateTime(m_clock.localMicros()), ".avi");
}

// Audio that cannot be recorded is skipped silently and the video goes on; an unknown video codec
// is logged for each frame.
void WmPhoneRemoteLivePlayer::recordingPath(const VexoMediaFrameInfo& frame) {
  StreamFormatRecord stFormat;
  {
    std::lock_guard<std::mutex> lock(m_formatLock);
    stFormat = m_stStreamFormat;
  }
  bool bAudio = frame.mediaKind != 0;
  int32_t iCodec = bAudio ? audioCodecForRecording(stFormat.audioCodecTag()) : videoCodecOfWord(stFormat.videoCodecWord());
  if (iCodec == kCodecNone) {
    if (!bAudio) std::fputs("WmPhoneRemoteLivePlayer: unknown format\n", stderr);
    return;
  }
  if (frame.data == nullptr || frame.length == 0) return;
  // The frame is copied before m_recordLock is taken, which keeps the copying out of the time the
  // lock is held.
  AVData record;
  if (!record.allocate(frame.length) || !record.copyData(frame.data, frame.length)) return;
  describeFrame(record, frame, stFormat, m_login.szDeviceId, iCodec);
  record.auxB = 1;
  record.timestamp = m_qwRunningTimestamp;
  std::lock_guard<std::mutex> lock(m_recordLock);
  // stopRecording may have cleared the flag since onEvent tested it, and the recorder must get no
  // frame after its stop.
  if (!m_bRecording) return;
  int64_t llNowSeconds = m_clock.localMicros() / 1'000'000;
  // Both conditions are needed: past kSplitSeconds the old file runs on until a key frame, because
  // predicted frames at the head of a new file could not be decoded without it.
  if (llNowSeconds - m_llFileStartSeconds >= kSplitSeconds && record.frameKind == kFrameKey) {
    m_strRecordFile = recordFileName();
    m_recorder.setFileName(m_strRecordFile);
    m_llFileStartSeconds = llNowSeconds;
  }
  // After a write failure the writer has ended (it logged why): recording stops here, and the
  // pane learns of it from isRecording.
  if (m_recorder.push(record) != 0 && m_recorder.failure() != 0) m_bRecording = false;
}

// Returns 0, or the recorder's failure code with the recording flag left as it was. The time of
// the first split is counted from here.
int32_t WmPhoneRemoteLivePlayer::startRecording(const std::string& strRecordFolder) {
  std::lock_guard<std::mutex> lock(m_recordLock);
  m_strRecordFolder = strRecordFolder;
  m_llFileStartSeconds = m_clock.localMicros() / 1'000'000;
  m_strRecordFile = recordFileName();
  m_recorder.setFileName(m_strRecordFile);
  // The flag is set only once the recorder runs, so no frame is pushed while it is set up.
  int32_t iFailure = -1;
  if (!m_recorder.start(&iFailure)) return iFailure;
  m_bRecording = true;
  return 0;
}

int32_t WmPhoneRemoteLivePlayer::recordFailure() const {
  std::lock_guard<std::mutex> lock(m_recordLock);
  return m_recorder.failure();
}

// The flag goes down before the lock is taken, so newly arriving frames turn away at once, while a
// push already under way finishes before the recorder stops.
void WmPhoneRemoteLivePlayer::stopRecording() {
  m_bRecording = false;
  std::lock_guard<std::mutex> lock(m_recordLock);
  m_recorder.stop();
}

int32_t WmPhoneRemoteLivePlayer::soundOn() {
  Technic::QxLockGuard guard(playerLock(), __FILE__, __LINE__);
  // Remembered as well as applied: decodingPath lets audio through only while it is set, and start
  // applies it again after opening the pane.
  m_bSoundOn = true;
  return m_panePlayer.soundOn();
}

int32_t WmPhoneRemoteLivePlayer::soundOff() {
  Technic::QxLockGuard guard(playerLock(), __FILE__, __LINE__);
  m_bSoundOn = false;
  return m_panePlayer.soundOff();
}

// Returns 1 on success and -1 otherwise, unlike most methods here, where 0 is success. The talking
// flag is up during the request and taken back if it fails.
int32_t WmPhoneRemoteLivePlayer::startTalk() {
  m_bTalking = true;
  std::shared_ptr<WmPhoneCam> pSession = WmPhoneManageService::instance().find(m_login.szDeviceId, m_iChannel);
  // Talk-back counts as started only when the device said yes.
  if (pSession != nullptr && pSession->startTalk() == 1) return 1;
  m_bTalking = false;
  return -1;
}

void WmPhoneRemoteLivePlayer::stopTalk() {
  m_bTalking = false;
  if (auto pSession = WmPhoneManageService::instance().find(m_login.szDeviceId, m_iChannel)) pSession->stopTalk();
}

int32_t WmPhoneRemoteLivePlayer::snapshot(const std::string& strPath, const char* pszFormat) {
  std::string strUtf8 = strPath;
  // An encoding of 0 means the path is in GBK and must become UTF-8 for the video player;
  // otherwise it is passed on unchanged.
  if (Technic::textEncoding() == 0) strUtf8 = Technic::wideToUtf8(Technic::gbkToWide(strPath));
  if (m_panePlayer.mode() != 2) return kResultWrongState;
  if (m_panePlayer.decoding().state() == DecodingPlayer::kStopped) return kResultWrongState;
  return m_panePlayer.decoding().video().snapshot(strUtf8.c_str(), pszFormat);
}

// Null must be caught here, because building a std::string from a null pointer is undefined.
int32_t WmPhoneRemoteLivePlayer::snapshot(const char* pszPath, const char* pszFormat) {
  return pszPath == nullptr ? kResultBadArgument : snapshot(std::string(pszPath), pszFormat);
}

int32_t WmPhoneRemoteLivePlayer::getStreamType(int32_t* pType) {
  if (pType != nullptr) *pType = m_iStreamType;
  return 0;
}

// Type 1 maps to flag false and other types to true, so going from 2 to 3 changes the stored type
// but restarts nothing. Before the preview runs the type is only stored and threadStep applies it;
// stop sets it back to 1.
int32_t WmPhoneRemoteLivePlayer::setStreamType(int32_t iType) {
  if (iType == m_iStreamType) return 0;
  m_iStreamType = iType;
  if (m_bStarted) {
    if (auto pSession = WmPhoneManageService::instance().find(m_login.szDeviceId, m_iChannel))
      pSession->switchStream(iType != 1);
  }
  return 0;
}

// Shared body of the four picture setters, which pass the video player's method as a member
// pointer. Values above 100 are refused before the mode is looked at; lower ones go on as given.
int32_t WmPhoneRemoteLivePlayer::forwardPicture(void (IVideoPlayer::*pSetter)(int32_t), int32_t iValue) {
  if (iValue > 100) return kResultBadArgument;
  if (m_panePlayer.mode() != 2) return kResultWrongState;
  (m_panePlayer.decoding().video().*pSetter)(iValue);
  return 0;
}

int32_t WmPhoneRemoteLivePlayer::setBrightness(int32_t iValue) { return forwardPicture(&IVideoPlayer::setBrightness, iValue); }
int32_t WmPhoneRemoteLivePlayer::setContrast(int32_t iValue) { return forwardPicture(&IVideoPlayer::setContrast, iValue); }
int32_t WmPhoneRemoteLivePlayer::setHue(int32_t iValue) { return forwardPicture(&IVideoPlayer::setHue, iValue); }
int32_t WmPhoneRemoteLivePlayer::setSaturation(int32_t iValue) { return forwardPicture(&IVideoPlayer::setSaturation, iValue); }

// The pointer belongs to the pane player and is null outside mode 2, so callers fetch it anew for
// each use.
IVideoPlayer* WmPhoneRemoteLivePlayer::openVideo() {
  return m_panePlayer.mode() == 2 ? &m_panePlayer.decoding().video() : nullptr;
}

// A null pValue is allowed: the result still tells whether a video player is open.
int32_t WmPhoneRemoteLivePlayer::readPicture(int32_t (IVideoPlayer::*pGetter)() const, int32_t* pValue) {
  IVideoPlayer* pVideo = openVideo();
  if (pVideo == nullptr) return kResultWrongState;
  if (pValue != nullptr) *pValue = (pVideo->*pGetter)();
  return 0;
}

int32_t WmPhoneRemoteLivePlayer::getBrightness(int32_t* pValue) { return readPicture(&IVideoPlayer::getBrightness, pValue); }
int32_t WmPhoneRemoteLivePlayer::getContrast(int32_t* pValue) { return readPicture(&IVideoPlayer::getContrast, pValue); }
int32_t WmPhoneRemoteLivePlayer::getHue(int32_t* pValue) { return readPicture(&IVideoPlayer::getHue, pValue); }
int32_t WmPhoneRemoteLivePlayer::getSaturation(int32_t* pValue) { return readPicture(&IVideoPlayer::getSaturation, pValue); }

void WmPhoneRemoteLivePlayer::attachWindow(uintptr_t window) {
  int32_t iWidth = 0, iHeight = 0;
  // If the size cannot be read, the window is still set, with an empty 0 by 0 rectangle.
  if (VideoSurface_GetSize(window, &iWidth, &iHeight) != 1 || iWidth < 0 || iHeight < 0) iWidth = iHeight = 0;
  setWindowAndRect(window, 0, 0, iWidth, iHeight);
}

void WmPhoneRemoteLivePlayer::setDrawCallback(uintptr_t userValue, DrawCallback callback, int32_t value) {
  m_panePlayer.setDrawFunc(userValue, callback, value);
}

void WmPhoneRemoteLivePlayer::setTimestampPacing(int32_t iValue) {
  m_panePlayer.setTimestampPacing(iValue != 0);
  if (IVideoPlayer* pVideo = openVideo()) pVideo->setTimestampPacing(iValue != 0);
}

void WmPhoneRemoteLivePlayer::setVideoOption(int32_t iValue) {
  m_panePlayer.setQueueCapacity(iValue);
  // -1 goes to the pane player above but is kept from a video player that is already open.
  if (IVideoPlayer* pVideo = openVideo(); pVideo != nullptr && iValue != -1) pVideo->setQueueCapacity(iValue);
}

// Closes only the decoder side. The worker thread, the session and the preview carry on until
// stop.
int32_t WmPhoneRemoteLivePlayer::closeOutput() {
  Technic::QxLockGuard guard(playerLock(), __FILE__, __LINE__);
  if (m_panePlayer.mode() != 2) return kResultWrongState;
  m_panePlayer.decoding().close();
  return 0;
}

int32_t WmPhoneRemoteLivePlayer::pause() {
  Technic::QxLockGuard guard(playerLock(), __FILE__, __LINE__);
  if (m_panePlayer.mode() != 2) return kResultWrongState;
  return m_panePlayer.decoding().pause();
}

int32_t WmPhoneRemoteLivePlayer::invalidate() {
  if (IVideoPlayer* pVideo = openVideo()) pVideo->invalidateBackground();
  return 0;
}

// Needs an open video as well as mode 2. Either pointer may be null when only one dimension is
// wanted.
int32_t WmPhoneRemoteLivePlayer::getPictureSize(int32_t* pWidth, int32_t* pHeight) {
  if (m_panePlayer.mode() != 2 || !m_panePlayer.decoding().isVideoOpen()) return kResultWrongState;
  int32_t iWidth = 0, iHeight = 0;
  m_panePlayer.decoding().video().getPictureSize(iWidth, iHeight);
  if (pWidth != nullptr) *pWidth = iWidth;
  if (pHeight != nullptr) *pHeight = iHeight;
  return 0;
}

// The value is the decoding player's state, the same one snapshot compares with kStopped.
int32_t WmPhoneRemoteLivePlayer::getVideoValue(int32_t* pValue) {
  if (m_panePlayer.mode() != 2) return kResultWrongState;
  if (pValue != nullptr) *pValue = m_panePlayer.decoding().state();
  return 0;
}

int32_t WmPhoneRemoteLivePlayer::zoomIn() {
  IVideoPlayer* pVideo = openVideo();
  return pVideo == nullptr ? kResultWrongState : pVideo->zoomIn();
}

int32_t WmPhoneRemoteLivePlayer::zoomToRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  IVideoPlayer* pVideo = openVideo();
  return pVideo == nullptr ? kResultWrongState : pVideo->zoomToRect(x, y, width, height);
}

int32_t WmPhoneRemoteLivePlayer::zoomOut() {
  IVideoPlayer* pVideo = openVideo();
  return pVideo == nullptr ? kResultWrongState : pVideo->zoomOut();
}

int32_t WmPhoneRemoteLivePlayer::zoomReset() {
  IVideoPlayer* pVideo = openVideo();
  if (pVideo == nullptr) return kResultWrongState;
  // Gives no result of its own, so 0 means only that a video player was there to reset.
  pVideo->zoomReset();
  return 0;
}

// The range check needs no player state, so it comes before the lock. As with the picture setters,
// only the upper limit is tested here.
int32_t WmPhoneRemoteLivePlayer::setAudioLevel(int32_t iLevel) {
  if (iLevel > 100) return kResultBadArgument;
  Technic::QxLockGuard guard(playerLock(), __FILE__, __LINE__);
  if (m_panePlayer.mode() != 2) return kResultWrongState;
  return m_panePlayer.decoding().audio().setVolume(iLevel);
}

int32_t WmPhoneRemoteLivePlayer::getAudioLevel(int32_t* pLevel) {
  Technic::QxLockGuard guard(playerLock(), __FILE__, __LINE__);
  if (m_panePlayer.mode() != 2) return kResultWrongState;
  int32_t iLevel = 0;
  int32_t result = m_panePlayer.decoding().audio().getVolume(iLevel);
  // Written even when getVolume fails, with 0 unless the call changed it, so callers should check
  // the result first.
  if (pLevel != nullptr) *pLevel = iLevel;
  return result;
}

}  // namespace LumiraView
