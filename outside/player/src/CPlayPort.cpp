#include "CPlayPort.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>

#include "CAudioDecoder.h"
#include "CBmpWriter.h"
#include "CCodecProbe.h"
#include "CLogLimiter.h"
#include "CPlayClock.h"
#include "CSoundOutput.h"
#include "CVideoDecoder.h"
#include "PlayerLog.h"
#include "VideoSurface.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace MP4Play {

namespace {

constexpr uint32_t kMinSourceBuffer = 64u * 1024;
constexpr uint32_t kMaxSourceBuffer = 64u * 1024 * 1024;
constexpr uint32_t kMaxFrameBody = 16u * 1024 * 1024;
// Video frames skipped while waiting for a key frame before the decoder is fed anyway: a source
// that never marks key frames still shows pictures once the decoder finds its own entry point.
constexpr int kMaxFramesWithoutKey = 100;
constexpr int64_t kMaxPlayedStepMs = 5000;
constexpr int kLevelMax = 16;
// Access units remembered for their pictures (the decoder holds back a few for reordering).
constexpr std::size_t kMaxUnitInfos = 256;

bool IsVideoType(uint8_t type) { return type == 1 || type == 2 || type == 4 || type == 32; }
constexpr uint8_t kAudioType = 8;

}  // namespace

struct CPlayPort::tagWorker {
  CVideoDecoder video;
  CAudioDecoder audio;
  CPictureRenderer renderer;
  CPlayClock clock;
  std::deque<tagPendingPicture> pending;
  std::map<int64_t, tagUnitInfo> unitInfos;
  int64_t i64NextPts = 0;
  uint64_t u64Generation = 0;
  bool bIsWaitingForKey = true;
  int iFramesWithoutKey = 0;
  bool bIsDrained = false;
  // Stream time stamps, unwrapped to 64 bits.
  bool bHasStamp = false;
  uint32_t dwLastStamp = 0;
  int64_t i64UnwrappedStamp = 0;
  std::vector<int16_t> pcm;
  std::vector<uint8_t> displayPicture;
  SwsContext* pDisplayScaler = nullptr;
  CLogLimiter garbageLimiter;
  CLogLimiter decodeLimiter;
  CLogLimiter windowLimiter;

  ~tagWorker() {
    ClearPending();
    sws_freeContext(pDisplayScaler);
  }
  void ClearPending() {
    for (tagPendingPicture& picture : pending) CPlayPort::ReleasePicture(picture);
    pending.clear();
  }
};

CPlayPort::CPlayPort(int port) : m_iPort(port) {}

CPlayPort::~CPlayPort() {
  Close(eMode::Stream);
  Close(eMode::File);
  std::lock_guard<std::mutex> lock(m_pictureMutex);
  av_frame_free(&m_pLastPicture);
}

bool CPlayPort::IsOpen() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_eMode != eMode::Closed;
}

int CPlayPort::LastError() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_iLastError;
}

void CPlayPort::SetLastError(int error) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_iLastError = error;
}

bool CPlayPort::TryLock() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_bIsLocked || m_eMode != eMode::Closed) return false;
  m_bIsLocked = true;
  return true;
}

void CPlayPort::Unlock() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bIsLocked = false;
}

// ---------------------------------------------------------------- opening and closing

// Called with m_mutex held while the port is closed.
void CPlayPort::ResetForOpen() {
  m_bStopWorker = false;
  ++m_u64Generation;
  m_bIsPlaying = false;
  m_bIsPaused = false;
  m_iStepRequests = 0;
  m_bShowAfterSeek = false;
  m_dwHideBelowVideo = 0;
  m_bResetClock = true;
  m_bRefreshRequested = false;
  m_iSpeed = 0;
  m_hWindow = 0;
  // Levels start at 8 for every newly opened stream or file; crop and quality stay.
  m_render.iBrightness = 8;
  m_render.iContrast = 8;
  m_pfnSourceBuffer = nullptr;
  m_bIsSourceArmed = false;
  m_nFileCursor = 0;
  m_bIsAtEnd = false;
  m_dwShownCount = 0;
  m_dwCurrentVideoNumber = 0;
  m_bHasShown = false;
  m_dwCurrentStamp90kHz = 0;
  m_i64CurrentMediaMs = 0;
  m_u64PlayedMs = 0;
  m_i64LastShownMediaMs = -1;
}

int CPlayPort::StartWorker() {
  try {
    m_worker = std::thread([this] { WorkerMain(); });
  } catch (const std::system_error&) {
    return MP4PLAY_ERR_THREAD;
  }
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::SetStreamOpenMode(int mode) {
  if (mode != MP4PLAY_STREAM_LIVE && mode != MP4PLAY_STREAM_RECORDED)
    return MP4PLAY_ERR_BAD_ARGUMENT;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_iStreamOpenMode = mode;
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::OpenStream(const uint8_t* pHeader, uint32_t headerSize, uint32_t bufferSize) {
  if (headerSize > 0) {
    MediaStreamFormat::StreamFileHeader header;
    if (pHeader == nullptr || !MediaStreamFormat::DecodeFileHeader(pHeader, headerSize, header)) {
      return MP4PLAY_ERR_BAD_ARGUMENT;
    }
  }
  std::lock_guard<std::mutex> apiLock(m_apiMutex);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eMode != eMode::Closed) return MP4PLAY_ERR_PORT_BUSY;
    const uint32_t capacity = std::clamp(bufferSize, kMinSourceBuffer, kMaxSourceBuffer);
    if (capacity != bufferSize) {
      PLAYER_LOG("port %d: source buffer of %u bytes held at %u", m_iPort, bufferSize, capacity);
    }
    m_pSource = std::make_unique<CSourceBuffer>(capacity);
    // A frame must fit into the buffer with the next magic behind it, or it could never complete.
    m_dwMaxBodyBytes = std::min(
        kMaxFrameBody, capacity - static_cast<uint32_t>(MediaStreamFormat::kFrameHeaderSize + 4));
    m_iOpenedStreamMode = m_iStreamOpenMode;
    ResetForOpen();
    m_eMode = eMode::Stream;
  }
  const int result = StartWorker();
  if (result != MP4PLAY_ERR_NONE) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_eMode = eMode::Closed;
    m_pSource.reset();
  }
  return result;
}

int CPlayPort::OpenFile(const char* pszPath) {
  if (pszPath == nullptr || pszPath[0] == '\0') return MP4PLAY_ERR_BAD_ARGUMENT;
  std::lock_guard<std::mutex> apiLock(m_apiMutex);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eMode != eMode::Closed) return MP4PLAY_ERR_PORT_BUSY;
  }
  const int fd = ::open(pszPath, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return MP4PLAY_ERR_OPEN_FILE;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return MP4PLAY_ERR_OPEN_FILE;
  }
  auto index = std::make_unique<CRecordFileIndex>();
  const CRecordFileIndex::eBuildResult built =
      index->Build(fd, static_cast<uint64_t>(status.st_size));
  if (built != CRecordFileIndex::eBuildResult::Ok) {
    ::close(fd);
    return built == CRecordFileIndex::eBuildResult::NotRecordFile ? MP4PLAY_ERR_NOT_RECORD_FILE
                                                                  : MP4PLAY_ERR_OPEN_FILE;
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_iFile = fd;
    m_pIndex = std::move(index);
    ResetForOpen();
    m_eMode = eMode::File;
  }
  const int result = StartWorker();
  if (result != MP4PLAY_ERR_NONE) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_eMode = eMode::Closed;
    m_pIndex.reset();
    ::close(m_iFile);
    m_iFile = -1;
  }
  return result;
}

int CPlayPort::Close(eMode expected) {
  std::thread worker;
  uintptr_t hWindow = 0;
  {
    std::lock_guard<std::mutex> apiLock(m_apiMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eMode != expected || m_bStopWorker) return MP4PLAY_ERR_WRONG_ORDER;
    if (m_worker.get_id() == std::this_thread::get_id()) {
      // Joining itself would never return; a callback must leave the closing to another thread.
      PLAYER_LOG("port %d: refused to close from its own callback", m_iPort);
      return MP4PLAY_ERR_WRONG_ORDER;
    }
    // The port stays in its mode until the thread has ended, so no open can start on it; no
    // lock is held while waiting, so a callback still running may call into the library.
    m_bStopWorker = true;
    worker = std::move(m_worker);
    hWindow = m_hWindow;
  }
  m_wake.notify_all();
  if (worker.joinable()) worker.join();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_eMode = eMode::Closed;
    m_bStopWorker = false;
    m_pSource.reset();
    m_pfnSourceBuffer = nullptr;
    m_pIndex.reset();
    if (m_iFile >= 0) ::close(m_iFile);
    m_iFile = -1;
    m_bIsPlaying = false;
    m_hWindow = 0;
  }
  {
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    av_frame_free(&m_pLastPicture);
  }
  if (hWindow != 0) VideoSurface_Clear(hWindow);
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::CloseStream() { return Close(eMode::Stream); }
int CPlayPort::CloseFile() { return Close(eMode::File); }

// ---------------------------------------------------------------- stream input

int CPlayPort::InputData(const uint8_t* pData, uint32_t size) {
  if (pData == nullptr || size == 0) return MP4PLAY_ERR_BAD_ARGUMENT;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eMode != eMode::Stream) return MP4PLAY_ERR_WRONG_ORDER;
    if (!m_pSource->Append(pData, size)) return MP4PLAY_ERR_BUFFER_FULL;
  }
  m_wake.notify_all();
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::SetSourceBufCallBack(uint32_t threshold, MP4PlaySourceBufCallBack pfnCallBack,
                                    uintptr_t user, void* pReserved) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eMode != eMode::Stream) return MP4PLAY_ERR_WRONG_ORDER;
    m_pfnSourceBuffer = pfnCallBack;
    m_dwSourceThreshold = threshold;
    m_sourceUser = user;
    m_pSourceReserved = pReserved;
    m_bIsSourceArmed = pfnCallBack != nullptr;
  }
  m_wake.notify_all();
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::ResetSourceBufFlag() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eMode != eMode::Stream) return MP4PLAY_ERR_WRONG_ORDER;
    m_bIsSourceArmed = m_pfnSourceBuffer != nullptr;
  }
  m_wake.notify_all();
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::ResetSourceBuffer() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eMode != eMode::Stream) return MP4PLAY_ERR_WRONG_ORDER;
    m_pSource->Clear();
    ++m_u64Generation;
    m_bResetClock = true;
  }
  m_wake.notify_all();
  return MP4PLAY_ERR_NONE;
}

uint32_t CPlayPort::SourceBufferRemain() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_eMode == eMode::Stream ? static_cast<uint32_t>(m_pSource->Size()) : 0;
}

// ---------------------------------------------------------------- record files

uint32_t CPlayPort::FileTotalFrames() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_eMode == eMode::File ? m_pIndex->VideoFrameCount() : 0;
}

uint32_t CPlayPort::FileTimeSeconds() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_eMode == eMode::File ? m_pIndex->DurationMs() / 1000 : 0;
}

int CPlayPort::SetFileRefCallBack(MP4PlayFileRefCallBack pfnCallBack, uintptr_t user) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pfnFileRef = pfnCallBack;
  m_fileRefUser = user;
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::KeyFramePos(uint32_t value, uint32_t type, bool atOrAfter, FramePos* pPos) const {
  if (pPos == nullptr) return MP4PLAY_ERR_BAD_ARGUMENT;
  if (type != MP4PLAY_BY_FRAME_NUMBER && type != MP4PLAY_BY_TIME_MS)
    return MP4PLAY_ERR_BAD_ARGUMENT;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_eMode != eMode::File) return MP4PLAY_ERR_WRONG_ORDER;
  const CRecordFileIndex& index = *m_pIndex;
  const uint32_t count = index.VideoFrameCount();
  if (count == 0) return MP4PLAY_ERR_NOT_FOUND;
  uint32_t number = 0;
  if (type == MP4PLAY_BY_FRAME_NUMBER) {
    number = value;
  } else {
    number = atOrAfter ? index.VideoAtOrAfterTime(value) : index.VideoAtOrBeforeTime(value);
  }
  uint32_t keyNumber = 0;
  bool found = false;
  if (atOrAfter) {
    found = number < count && index.KeyAtOrAfter(number, keyNumber);
  } else {
    found = index.KeyAtOrBefore(std::min(number, count - 1), keyNumber);
  }
  if (!found) return MP4PLAY_ERR_NOT_FOUND;
  const tagIndexedFrame& entry = index.Frames()[index.EntryOfVideo(keyNumber)];
  // Positions are 32-bit; a key frame beyond 4 GiB cannot be named.
  if (entry.u64Offset > UINT32_MAX) return MP4PLAY_ERR_NOT_FOUND;
  pPos->nFrameNum = keyNumber;
  pPos->nFrameTime = entry.dwTimeMs;
  pPos->nFilePos = static_cast<uint32_t>(entry.u64Offset);
  return MP4PLAY_ERR_NONE;
}

// Called with m_mutex held in file mode.
int CPlayPort::SeekToVideo(uint32_t keyNumber, uint32_t showFromNumber, bool showWhilePaused) {
  m_nFileCursor = m_pIndex->EntryOfVideo(keyNumber);
  m_dwHideBelowVideo = showFromNumber;
  m_bIsAtEnd = false;
  ++m_u64Generation;
  m_bResetClock = true;
  if (m_bIsPaused && showWhilePaused) m_bShowAfterSeek = true;
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::SetPlayPos(float fraction) {
  if (!(fraction >= 0.0f && fraction <= 1.0f)) return MP4PLAY_ERR_BAD_ARGUMENT;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eMode != eMode::File) return MP4PLAY_ERR_WRONG_ORDER;
    const CRecordFileIndex& index = *m_pIndex;
    if (index.VideoFrameCount() == 0) return MP4PLAY_ERR_NOT_FOUND;
    const auto targetMs =
        static_cast<uint32_t>(std::llround(static_cast<double>(fraction) * index.DurationMs()));
    const uint32_t number = index.VideoAtOrBeforeTime(targetMs);
    uint32_t keyNumber = 0;
    if (!index.KeyAtOrBefore(number, keyNumber) && !index.KeyAtOrAfter(0, keyNumber)) {
      return MP4PLAY_ERR_NOT_FOUND;
    }
    SeekToVideo(keyNumber, 0, true);
  }
  m_wake.notify_all();
  return MP4PLAY_ERR_NONE;
}

// ---------------------------------------------------------------- playing

int CPlayPort::Play(uintptr_t hWindow) {
  if (hWindow != 0 && VideoSurface_IsValid(hWindow) == 0) return MP4PLAY_ERR_BAD_WINDOW;
  uintptr_t hOldWindow = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eMode == eMode::Closed) return MP4PLAY_ERR_WRONG_ORDER;
    if (m_eMode == eMode::File && m_bIsAtEnd) {
      // Playing a file that has played to its end starts it again.
      m_nFileCursor = 0;
      m_bIsAtEnd = false;
      m_dwHideBelowVideo = 0;
      ++m_u64Generation;
    }
    hOldWindow = m_hWindow;
    m_hWindow = hWindow;
    m_bIsPlaying = true;
    m_bIsPaused = false;
    m_iStepRequests = 0;
    m_bResetClock = true;
    if (hWindow != hOldWindow) m_bRefreshRequested = true;
  }
  if (hOldWindow != 0 && hOldWindow != hWindow) VideoSurface_Clear(hOldWindow);
  m_wake.notify_all();
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::Stop() {
  uintptr_t hWindow = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eMode == eMode::Closed) return MP4PLAY_ERR_WRONG_ORDER;
    hWindow = m_hWindow;
    m_bIsPlaying = false;
    m_bIsPaused = false;
    m_iStepRequests = 0;
    m_bShowAfterSeek = false;
    ++m_u64Generation;
    if (m_eMode == eMode::File) {
      m_nFileCursor = 0;
      m_bIsAtEnd = false;
      m_dwHideBelowVideo = 0;
    }
    m_bHasShown = false;
    m_dwShownCount = 0;
    m_u64PlayedMs = 0;
    m_i64LastShownMediaMs = -1;
  }
  {
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    av_frame_free(&m_pLastPicture);
  }
  m_wake.notify_all();
  if (hWindow != 0) VideoSurface_Clear(hWindow);
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::Pause(int pause) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eMode == eMode::Closed) return MP4PLAY_ERR_WRONG_ORDER;
    m_bIsPaused = pause != 0;
    m_iStepRequests = 0;
    m_bShowAfterSeek = false;
    m_bResetClock = true;
  }
  m_wake.notify_all();
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::SetSpeed(int speed) {
  if (speed < -4 || speed > 4) return MP4PLAY_ERR_BAD_ARGUMENT;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eMode == eMode::Closed) return MP4PLAY_ERR_WRONG_ORDER;
    m_iSpeed = speed;
  }
  m_wake.notify_all();
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::StepSpeed(int delta) {
  int speed = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eMode == eMode::Closed) return MP4PLAY_ERR_WRONG_ORDER;
    speed = m_iSpeed + delta;
  }
  return SetSpeed(speed);
}

int CPlayPort::OneByOne() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eMode == eMode::Closed || !m_bIsPlaying) return MP4PLAY_ERR_WRONG_ORDER;
    m_bIsPaused = true;
    ++m_iStepRequests;
  }
  m_wake.notify_all();
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::OneByOneBack() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eMode != eMode::File || !m_bIsPlaying) return MP4PLAY_ERR_WRONG_ORDER;
    if (!m_bHasShown || m_dwCurrentVideoNumber == 0) return MP4PLAY_ERR_NOT_FOUND;
    const uint32_t target = m_dwCurrentVideoNumber - 1;
    uint32_t keyNumber = 0;
    if (!m_pIndex->KeyAtOrBefore(target, keyNumber)) return MP4PLAY_ERR_NOT_FOUND;
    // Decode from the key frame without showing, up to the picture before the current one.
    m_bIsPaused = true;
    m_iStepRequests = 0;
    SeekToVideo(keyNumber, target, false);
    m_iStepRequests = 1;
  }
  m_wake.notify_all();
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::Refresh() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eMode == eMode::Closed) return MP4PLAY_ERR_WRONG_ORDER;
    m_bRefreshRequested = true;
  }
  m_wake.notify_all();
  return MP4PLAY_ERR_NONE;
}

uint32_t CPlayPort::PlayedTimeSeconds() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_eMode == eMode::File) {
    if (m_bIsAtEnd) return m_pIndex->DurationMs() / 1000;
    return m_bHasShown ? static_cast<uint32_t>(m_i64CurrentMediaMs / 1000) : 0;
  }
  if (m_eMode == eMode::Stream) return static_cast<uint32_t>(m_u64PlayedMs / 1000);
  return 0;
}

uint32_t CPlayPort::AbsoluteTimeMs() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_bHasShown && m_eMode != eMode::Closed ? m_dwCurrentStamp90kHz / 90 : 0;
}

uint32_t CPlayPort::CurrentFrameNumber() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_bHasShown || m_eMode == eMode::Closed) return 0;
  return m_eMode == eMode::File ? m_dwCurrentVideoNumber + 1 : m_dwShownCount;
}

int CPlayPort::ThrowBFrames(uint32_t count) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bSkipNonReference = count > 0;
  return MP4PLAY_ERR_NONE;
}

// ---------------------------------------------------------------- picture settings

int CPlayPort::SetPictureQuality(int high) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_render.bHighQuality = high != 0;
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::SetBrightness(int level) {
  if (level < 0 || level > kLevelMax) return MP4PLAY_ERR_BAD_ARGUMENT;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_render.iBrightness = level;
    m_bRefreshRequested = m_bRefreshRequested || m_bIsPaused;
  }
  m_wake.notify_all();
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::SetContrast(int level) {
  if (level < 0 || level > kLevelMax) return MP4PLAY_ERR_BAD_ARGUMENT;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_render.iContrast = level;
    m_bRefreshRequested = m_bRefreshRequested || m_bIsPaused;
  }
  m_wake.notify_all();
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::GetColor(uint32_t region, int32_t* pBrightness, int32_t* pContrast,
                        int32_t* pSaturation, int32_t* pHue) const {
  if (region != 0) return MP4PLAY_ERR_BAD_ARGUMENT;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (pBrightness != nullptr) *pBrightness = m_render.iBrightness;
  if (pContrast != nullptr) *pContrast = m_render.iContrast;
  if (pSaturation != nullptr) *pSaturation = 8;
  if (pHue != nullptr) *pHue = 8;
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::SetDisplayRegion(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const bool whole = left == 0 && top == 0 && right == 0 && bottom == 0;
  if (!whole && (left < 0 || top < 0 || right <= left || bottom <= top)) {
    return MP4PLAY_ERR_BAD_ARGUMENT;
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_render.iCropLeft = left;
    m_render.iCropTop = top;
    m_render.iCropRight = right;
    m_render.iCropBottom = bottom;
    m_bRefreshRequested = m_bRefreshRequested || m_bIsPaused;
  }
  m_wake.notify_all();
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::SetOverlayMode(int overlay, uint32_t colorKey) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_iOverlay = overlay;
  m_dwColorKey = colorKey;
  return MP4PLAY_ERR_NONE;
}

void CPlayPort::ReleaseDrawingCaches() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eMode == eMode::Closed || m_bIsPlaying) return;
    m_bReleaseCachesRequested = true;
  }
  m_wake.notify_all();
}

int CPlayPort::SetDisplayCallBack(MP4PlayDisplayCallBack pfnCallBack) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pfnDisplay = pfnCallBack;
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::SetDrawCallBack(bool isSecondForm, MP4PlayDrawCallBack pfnCallBack, uintptr_t user) {
  std::lock_guard<std::mutex> lock(m_mutex);
  (isSecondForm ? m_pfnDrawEx : m_pfnDraw) = pfnCallBack;
  (isSecondForm ? m_drawExUser : m_drawUser) = pfnCallBack != nullptr ? user : 0;
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::SetRecordMarkCallBack(MP4PlayRecordMarkCallBack pfnCallBack) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pfnRecordMark = pfnCallBack;
  return MP4PLAY_ERR_NONE;
}

// ---------------------------------------------------------------- sound

int CPlayPort::PlaySound() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eMode == eMode::Closed) return MP4PLAY_ERR_WRONG_ORDER;
  }
  CSoundOutput::Instance().SetSoundPort(m_iPort);
  return MP4PLAY_ERR_NONE;
}

int CPlayPort::SetVolume(uint32_t volume) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_dwVolume = std::min<uint32_t>(volume, 0xFFFF);
  return MP4PLAY_ERR_NONE;
}

uint32_t CPlayPort::Volume() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_dwVolume;
}

// ---------------------------------------------------------------- snapshots

int CPlayPort::SnapBmp(uint8_t* pBuffer, uint32_t* pSize, int32_t* pWidth, int32_t* pHeight,
                       int32_t* pBitCount) const {
  if (pBuffer == nullptr || pSize == nullptr) return MP4PLAY_ERR_BAD_ARGUMENT;
  if (!IsOpen()) return MP4PLAY_ERR_WRONG_ORDER;
  std::lock_guard<std::mutex> lock(m_pictureMutex);
  if (m_pLastPicture == nullptr) return MP4PLAY_ERR_NO_PICTURE;
  const uint64_t needed = CBmpWriter::FileSize(m_pLastPicture->width, m_pLastPicture->height);
  if (needed == 0 || needed > UINT32_MAX) return MP4PLAY_ERR_NO_PICTURE;
  if (*pSize < needed) {
    // Nothing is written into a buffer that is too small; the caller learns the size needed.
    *pSize = static_cast<uint32_t>(needed);
    return MP4PLAY_ERR_BUFFER_TOO_SMALL;
  }
  if (!CBmpWriter::Encode(m_pLastPicture, pBuffer, *pSize)) return MP4PLAY_ERR_INTERNAL;
  *pSize = static_cast<uint32_t>(needed);
  if (pWidth != nullptr) *pWidth = m_pLastPicture->width;
  if (pHeight != nullptr) *pHeight = m_pLastPicture->height;
  if (pBitCount != nullptr) *pBitCount = 24;
  return MP4PLAY_ERR_NONE;
}

// ---------------------------------------------------------------- the port's thread

// Called with m_mutex held; parses the source buffer up to the next whole frame.
bool CPlayPort::TakeStreamFrame(tagInputFrame& frame) {
  CFrameParser parser(m_dwMaxBodyBytes);
  for (;;) {
    const tagParsedUnit unit = parser.Next(m_pSource->Data(), m_pSource->Size(), false);
    switch (unit.eKind) {
      case eParsedKind::NeedMore:
        return false;
      case eParsedKind::Garbage:
      case eParsedKind::FileHeader:
        m_pSource->Consume(unit.nBytes);
        break;
      case eParsedKind::Frame:
        frame.bytes.assign(m_pSource->Data(), m_pSource->Data() + unit.nBytes);
        frame.u64Generation = m_u64Generation;
        frame.bHasIndexEntry = false;
        m_pSource->Consume(unit.nBytes);
        return true;
    }
  }
}

// Called with m_mutex held (released while reading); false at the end of the file or when the
// position moved during the read.
bool CPlayPort::TakeFileFrame(std::unique_lock<std::mutex>& lock, tagInputFrame& frame) {
  const std::vector<tagIndexedFrame>& frames = m_pIndex->Frames();
  if (m_nFileCursor >= frames.size()) {
    m_bIsAtEnd = true;
    return false;
  }
  frame.entry = frames[m_nFileCursor++];
  frame.bHasIndexEntry = true;
  frame.u64Generation = m_u64Generation;
  const int fd = m_iFile;
  lock.unlock();
  frame.bytes.resize(frame.entry.dwSize);
  std::size_t done = 0;
  while (done < frame.bytes.size()) {
    const ssize_t got = ::pread(fd, frame.bytes.data() + done, frame.bytes.size() - done,
                                static_cast<off_t>(frame.entry.u64Offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  lock.lock();
  // A file that shrank after it was indexed gives a short read: the frame is dropped.
  return done == frame.bytes.size() && frame.u64Generation == m_u64Generation;
}

void CPlayPort::HandleFrame(tagWorker& worker, tagInputFrame& frame) {
  MediaStreamFormat::StreamFrameHeader header;
  if (!MediaStreamFormat::DecodeFrameHeader(frame.bytes.data(), frame.bytes.size(), header)) return;
  const uint8_t* pBody = frame.bytes.data() + MediaStreamFormat::kFrameHeaderSize;
  const std::size_t bodySize = frame.bytes.size() - MediaStreamFormat::kFrameHeaderSize;
  const uint8_t type = header.byFrameType & 0x7F;
  if (IsVideoType(type)) {
    DecodeVideo(worker, header, pBody, bodySize, frame);
  } else if (type == kAudioType) {
    HandleAudio(worker, header, pBody, bodySize);
  }
}

void CPlayPort::HandleAudio(tagWorker& worker, const MediaStreamFormat::StreamFrameHeader& header,
                            const uint8_t* pBody, std::size_t bodySize) {
  CSoundOutput& sound = CSoundOutput::Instance();
  if (sound.SoundPort() != m_iPort) return;
  {
    // Sound only plays along at normal speed.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_iSpeed != 0 || m_bIsPaused) return;
  }
  worker.pcm.clear();
  if (!worker.audio.Decode(header.byCodec, pBody, bodySize, worker.pcm)) {
    PLAYER_LOG_LIMITED(worker.decodeLimiter, "port %d: audio frame of %zu bytes not decoded",
                       m_iPort, bodySize);
    return;
  }
  sound.Write(m_iPort, worker.pcm.data(), worker.pcm.size() / CAudioDecoder::kOutputChannels,
              Volume());
}

void CPlayPort::DecodeVideo(tagWorker& worker, const MediaStreamFormat::StreamFrameHeader& header,
                            const uint8_t* pBody, std::size_t bodySize,
                            const tagInputFrame& frame) {
  const bool isKey = (header.byFrameType & 0x7F) == 1;
  if (worker.bIsWaitingForKey && !isKey && ++worker.iFramesWithoutKey < kMaxFramesWithoutKey) {
    return;
  }
  const std::size_t offset = CCodecProbe::VideoPayloadOffset(header, pBody, bodySize);
  const uint8_t* pPayload = pBody + offset;
  const std::size_t payloadSize = bodySize - offset;
  if (payloadSize == 0) return;
  if (isKey || !worker.video.IsOpen()) {
    const eVideoCodec codec = CCodecProbe::ProbeVideo(header.byCodec, pPayload, payloadSize);
    if (!worker.video.Open(codec)) {
      PLAYER_LOG_LIMITED(worker.decodeLimiter, "port %d: no decoder for video codec %d", m_iPort,
                         static_cast<int>(codec));
      return;
    }
  }
  worker.bIsWaitingForKey = false;
  worker.iFramesWithoutKey = 0;

  tagUnitInfo info;
  info.dwStamp90kHz = header.dwTimeStamp90kHz;
  if (frame.bHasIndexEntry) {
    info.i64MediaMs = frame.entry.dwTimeMs;
    info.dwVideoNumber = frame.entry.dwVideoNumber;
  } else {
    if (worker.bHasStamp) {
      worker.i64UnwrappedStamp +=
          static_cast<int32_t>(header.dwTimeStamp90kHz - worker.dwLastStamp);
    } else {
      worker.i64UnwrappedStamp = header.dwTimeStamp90kHz;
      worker.bHasStamp = true;
    }
    worker.dwLastStamp = header.dwTimeStamp90kHz;
    info.i64MediaMs = worker.i64UnwrappedStamp / 90;
  }
  const int64_t pts = worker.i64NextPts++;
  worker.unitInfos.emplace(pts, info);
  while (worker.unitInfos.size() > kMaxUnitInfos) worker.unitInfos.erase(worker.unitInfos.begin());

  uint32_t hideBelow = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    hideBelow = m_dwHideBelowVideo;
    worker.video.SetSkipNonReference(m_bSkipNonReference);
  }
  const bool decoded =
      worker.video.Decode(pPayload, payloadSize, pts, isKey, [&](AVFrame* pPicture) {
        QueuePicture(worker, pPicture, info, frame.u64Generation, hideBelow, frame.bHasIndexEntry);
      });
  if (!decoded) {
    PLAYER_LOG_LIMITED(worker.decodeLimiter, "port %d: video frame of %zu bytes refused", m_iPort,
                       payloadSize);
  }
}

void CPlayPort::QueuePicture(tagWorker& worker, AVFrame* pPicture, const tagUnitInfo& fallback,
                             uint64_t generation, uint32_t hideBelow, bool isFromFile) {
  tagUnitInfo found = fallback;
  auto it = worker.unitInfos.find(pPicture->pts);
  if (it != worker.unitInfos.end()) {
    found = it->second;
    // Pictures leave the decoder in display order, so earlier units are done with.
    worker.unitInfos.erase(worker.unitInfos.begin(), std::next(it));
  }
  if (isFromFile && found.dwVideoNumber < hideBelow) return;
  tagPendingPicture picture;
  picture.pFrame = av_frame_alloc();
  if (picture.pFrame == nullptr) return;
  // The decoder lets its frame go after this call: its references are taken over, not copied.
  av_frame_move_ref(picture.pFrame, pPicture);
  picture.u64Generation = generation;
  picture.i64MediaMs = found.i64MediaMs;
  picture.dwStamp90kHz = found.dwStamp90kHz;
  picture.dwVideoNumber = found.dwVideoNumber;
  RenderAhead(worker, picture);
  worker.pending.push_back(picture);
}

void CPlayPort::ReleasePicture(tagPendingPicture& picture) {
  av_frame_free(&picture.pFrame);
  CPictureBufferPool::Release(picture.rendered.pBuffer);
  picture.rendered.pBuffer = nullptr;
}

// Converts the picture for its window now: shown up to a picture interval later (or more, when
// the decoder holds pictures back for reordering), its pixels would have left the caches by then.
// Show uses the result when window, size and settings are still the same.
void CPlayPort::RenderAhead(tagWorker& worker, tagPendingPicture& picture) {
  uintptr_t hWindow = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bIsPlaying) return;
    hWindow = m_hWindow;
    picture.renderedWith = m_render;
  }
  if (hWindow == 0) return;
  int32_t areaWidth = 0;
  int32_t areaHeight = 0;
  if (VideoSurface_GetSize(hWindow, &areaWidth, &areaHeight) == 0 || areaWidth == 0 ||
      areaHeight == 0) {
    return;
  }
  if (!worker.renderer.Render(picture.pFrame, areaWidth, areaHeight, picture.renderedWith,
                              picture.rendered)) {
    picture.rendered = tagRenderedPicture{};
    return;
  }
  picture.hRenderedWindow = hWindow;
  picture.iRenderedAreaWidth = areaWidth;
  picture.iRenderedAreaHeight = areaHeight;
}

CPlayPort::tagShowSettings CPlayPort::CopyShowSettings() const {
  tagShowSettings settings;
  settings.hWindow = m_hWindow;
  settings.render = m_render;
  settings.pfnDisplay = m_pfnDisplay;
  settings.pfnDraw = m_pfnDraw;
  settings.drawUser = m_drawUser;
  settings.pfnDrawEx = m_pfnDrawEx;
  settings.drawExUser = m_drawExUser;
  settings.pfnRecordMark = m_pfnRecordMark;
  settings.dwShownCount = m_dwShownCount;
  return settings;
}

void CPlayPort::CallDisplayCallBack(tagWorker& worker, const AVFrame* pFrame, uint32_t stampMs,
                                    MP4PlayDisplayCallBack pfnDisplay) {
  const int width = pFrame->width;
  const int height = pFrame->height;
  const int chromaWidth = (width + 1) / 2;
  const int chromaHeight = (height + 1) / 2;
  const std::size_t lumaBytes = static_cast<std::size_t>(width) * height;
  const std::size_t chromaBytes = static_cast<std::size_t>(chromaWidth) * chromaHeight;
  worker.displayPicture.resize(lumaBytes + 2 * chromaBytes);
  uint8_t* apPlanes[4] = {worker.displayPicture.data(), worker.displayPicture.data() + lumaBytes,
                          worker.displayPicture.data() + lumaBytes + chromaBytes, nullptr};
  int aiStrides[4] = {width, chromaWidth, chromaWidth, 0};
  if (pFrame->format == AV_PIX_FMT_YUV420P) {
    av_image_copy_plane(apPlanes[0], aiStrides[0], pFrame->data[0], pFrame->linesize[0], width,
                        height);
    av_image_copy_plane(apPlanes[1], aiStrides[1], pFrame->data[1], pFrame->linesize[1],
                        chromaWidth, chromaHeight);
    av_image_copy_plane(apPlanes[2], aiStrides[2], pFrame->data[2], pFrame->linesize[2],
                        chromaWidth, chromaHeight);
  } else {
    // Other layouts (full range, 4:2:2 JPEG, 10 bits) are converted to the one callback layout.
    worker.pDisplayScaler = sws_getCachedContext(
        worker.pDisplayScaler, width, height, static_cast<AVPixelFormat>(pFrame->format), width,
        height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (worker.pDisplayScaler == nullptr ||
        sws_scale(worker.pDisplayScaler, pFrame->data, pFrame->linesize, 0, height, apPlanes,
                  aiStrides) != height) {
      return;
    }
  }
  pfnDisplay(m_iPort, worker.displayPicture.data(),
             static_cast<int32_t>(worker.displayPicture.size()), width, height, stampMs,
             MP4PLAY_PICTURE_I420, 0);
}

namespace {

// The record mark: a red dot in the upper right corner.
void DrawRecordMark(uint8_t* pPixels, int width, int height, int stride) {
  const int radius = std::max(3, std::min(width, height) / 40);
  const int centreX = width - 2 * radius - 2;
  const int centreY = 2 * radius + 2;
  for (int y = centreY - radius; y <= centreY + radius; ++y) {
    if (y < 0 || y >= height) continue;
    for (int x = centreX - radius; x <= centreX + radius; ++x) {
      if (x < 0 || x >= width) continue;
      const int dx = x - centreX;
      const int dy = y - centreY;
      if (dx * dx + dy * dy > radius * radius) continue;
      uint8_t* pPixel =
          pPixels + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4;
      pPixel[0] = 0x00;  // B
      pPixel[1] = 0x00;  // G
      pPixel[2] = 0xFF;  // R
      pPixel[3] = 0xFF;
    }
  }
}

}  // namespace

void CPlayPort::Show(tagWorker& worker, tagPendingPicture& picture,
                     const tagShowSettings& settings, bool isRefresh) {
  const AVFrame* pFrame = picture.pFrame;
  const uint32_t stampMs = picture.dwStamp90kHz / 90;
  if (!isRefresh) {
    {
      // Not for a picture whose input was left behind (a stop in between): the last picture
      // is what snapshots take.
      std::lock_guard<std::mutex> lock(m_mutex);
      if (picture.u64Generation != m_u64Generation) return;
      std::lock_guard<std::mutex> pictureLock(m_pictureMutex);
      if (m_pLastPicture == nullptr) m_pLastPicture = av_frame_alloc();
      if (m_pLastPicture != nullptr) {
        av_frame_unref(m_pLastPicture);
        if (av_frame_ref(m_pLastPicture, pFrame) < 0) av_frame_free(&m_pLastPicture);
      }
    }
    if (settings.pfnDisplay != nullptr)
      CallDisplayCallBack(worker, pFrame, stampMs, settings.pfnDisplay);
  }
  if (settings.hWindow == 0) return;

  int32_t areaWidth = 0;
  int32_t areaHeight = 0;
  if (VideoSurface_GetSize(settings.hWindow, &areaWidth, &areaHeight) == 0) {
    PLAYER_LOG_LIMITED(worker.windowLimiter, "port %d: window %#lx is gone", m_iPort,
                       static_cast<unsigned long>(settings.hWindow));
    return;
  }
  if (areaWidth == 0 || areaHeight == 0) return;  // hidden: nothing to draw
  tagRenderedPicture rendered;
  if (picture.rendered.pBuffer != nullptr && picture.hRenderedWindow == settings.hWindow &&
      picture.iRenderedAreaWidth == areaWidth && picture.iRenderedAreaHeight == areaHeight &&
      picture.renderedWith == settings.render) {
    rendered = picture.rendered;
    picture.rendered.pBuffer = nullptr;
  } else if (!worker.renderer.Render(pFrame, areaWidth, areaHeight, settings.render, rendered)) {
    PLAYER_LOG_LIMITED(worker.decodeLimiter, "port %d: picture of format %d not converted", m_iPort,
                       pFrame->format);
    return;
  }
  uint8_t* pPixels = rendered.pBuffer->pData;
  if (settings.pfnRecordMark != nullptr) {
    int32_t drawMark = 0;
    settings.pfnRecordMark(m_iPort, &drawMark);
    if (drawMark == 1) DrawRecordMark(pPixels, rendered.iWidth, rendered.iHeight, rendered.iStride);
  }
  if (settings.pfnDraw != nullptr || settings.pfnDrawEx != nullptr) {
    MP4PlayDrawContext context{pPixels,          rendered.iWidth,
                               rendered.iHeight, rendered.iStride,
                               pFrame->width,    pFrame->height,
                               stampMs,          settings.dwShownCount + (isRefresh ? 0u : 1u)};
    if (settings.pfnDraw != nullptr) settings.pfnDraw(m_iPort, &context, settings.drawUser);
    if (settings.pfnDrawEx != nullptr) settings.pfnDrawEx(m_iPort, &context, settings.drawExUser);
  }
  const VideoSurfaceFrame surfaceFrame{pPixels,
                                       rendered.iWidth,
                                       rendered.iHeight,
                                       rendered.iStride,
                                       &CPictureBufferPool::Release,
                                       rendered.pBuffer};
  // Presented under the port's lock, and only while the input it came from is current: Stop
  // clears the window after raising the generation, so no picture of a stopped port can land in
  // the window after the clearing. The surface's sink only hands the picture over.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (picture.u64Generation != m_u64Generation || settings.hWindow != m_hWindow) {
    CPictureBufferPool::Release(rendered.pBuffer);
    return;
  }
  if (VideoSurface_Present(settings.hWindow, &surfaceFrame) == 0) {
    PLAYER_LOG_LIMITED(worker.windowLimiter, "port %d: window %#lx is gone", m_iPort,
                       static_cast<unsigned long>(settings.hWindow));
  }
}

// Called with m_mutex held after a picture was shown.
void CPlayPort::AfterShown(const tagPendingPicture& picture) {
  ++m_dwShownCount;
  if (m_eMode == eMode::Stream && m_i64LastShownMediaMs >= 0) {
    const int64_t step = picture.i64MediaMs - m_i64LastShownMediaMs;
    if (step > 0 && step <= kMaxPlayedStepMs) m_u64PlayedMs += static_cast<uint64_t>(step);
  }
  m_i64LastShownMediaMs = picture.i64MediaMs;
  m_i64CurrentMediaMs = picture.i64MediaMs;
  m_dwCurrentStamp90kHz = picture.dwStamp90kHz;
  m_dwCurrentVideoNumber = picture.dwVideoNumber;
  m_bHasShown = true;
}

void CPlayPort::WorkerMain() {
  tagWorker worker;
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_eMode == eMode::File && m_pfnFileRef != nullptr) {
    // The frame index was built by OpenFile before this thread started.
    const MP4PlayFileRefCallBack pfnFileRef = m_pfnFileRef;
    const uintptr_t user = m_fileRefUser;
    lock.unlock();
    pfnFileRef(m_iPort, user);
    lock.lock();
  }
  tagInputFrame frame;
  while (!m_bStopWorker) {
    if (worker.u64Generation != m_u64Generation) {
      // The input jumped (seek, reset, stop): nothing decoded before belongs to what follows.
      worker.u64Generation = m_u64Generation;
      worker.ClearPending();
      worker.video.Flush();
      worker.unitInfos.clear();
      worker.bIsWaitingForKey = true;
      worker.iFramesWithoutKey = 0;
      worker.bHasStamp = false;
      worker.bIsDrained = false;
      worker.clock.Reset();
    }
    if (m_bResetClock) {
      m_bResetClock = false;
      worker.clock.Reset();
    }
    if (m_bReleaseCachesRequested) {
      m_bReleaseCachesRequested = false;
      if (!m_bIsPlaying) worker.renderer.ReleaseCaches();
    }
    if (m_eMode == eMode::Stream && m_pfnSourceBuffer != nullptr && m_bIsSourceArmed &&
        m_pSource->Size() < m_dwSourceThreshold) {
      m_bIsSourceArmed = false;
      const MP4PlaySourceBufCallBack pfnCallBack = m_pfnSourceBuffer;
      const auto remain = static_cast<uint32_t>(m_pSource->Size());
      const uintptr_t user = m_sourceUser;
      void* const pReserved = m_pSourceReserved;
      lock.unlock();
      pfnCallBack(m_iPort, remain, user, pReserved);
      lock.lock();
      continue;
    }
    if (m_bRefreshRequested) {
      m_bRefreshRequested = false;
      const tagShowSettings settings = CopyShowSettings();
      tagPendingPicture last;
      last.dwStamp90kHz = m_dwCurrentStamp90kHz;
      last.u64Generation = m_u64Generation;
      lock.unlock();
      {
        std::lock_guard<std::mutex> pictureLock(m_pictureMutex);
        if (m_pLastPicture != nullptr) last.pFrame = av_frame_clone(m_pLastPicture);
      }
      if (last.pFrame != nullptr) {
        Show(worker, last, settings, true);
        av_frame_free(&last.pFrame);
      }
      lock.lock();
      continue;
    }
    if (!m_bIsPlaying) {
      m_wake.wait(lock);
      continue;
    }
    const bool isStepping = m_iStepRequests > 0 || m_bShowAfterSeek;
    const bool mayShow = !m_bIsPaused || isStepping;
    if (!worker.pending.empty()) {
      tagPendingPicture& head = worker.pending.front();
      if (head.u64Generation != m_u64Generation) {
        ReleasePicture(head);
        worker.pending.pop_front();
        continue;
      }
      if (!mayShow) {
        m_wake.wait(lock);
        continue;
      }
      const bool isPaced = m_eMode == eMode::File || m_iOpenedStreamMode == MP4PLAY_STREAM_RECORDED;
      if (isPaced && !isStepping) {
        worker.clock.SetSpeed(m_iSpeed);
        const auto now = CPlayClock::Clock::now();
        const auto due = worker.clock.Due(head.i64MediaMs, now);
        if (due > now) {
          // Whether woken early or at the due time, the state is looked at again: a pause, seek or
          // stop may have come in just as the wait ended, and the head would then be shown
          // although it is stale (taking with it the picture a seek while paused asked for).
          m_wake.wait_until(lock, due);
          continue;
        }
      }
      tagPendingPicture picture = head;
      worker.pending.pop_front();
      if (m_iStepRequests > 0) --m_iStepRequests;
      m_bShowAfterSeek = false;
      m_dwHideBelowVideo = 0;
      const tagShowSettings settings = CopyShowSettings();
      lock.unlock();
      Show(worker, picture, settings, false);
      lock.lock();
      if (picture.u64Generation == m_u64Generation) AfterShown(picture);
      ReleasePicture(picture);
      continue;
    }
    if (!mayShow) {
      m_wake.wait(lock);
      continue;
    }
    bool hasFrame = false;
    if (m_eMode == eMode::Stream) {
      hasFrame = TakeStreamFrame(frame);
      if (!hasFrame) {
        // Sleeps until something changes: InputData, and every call that changes what the
        // thread looks at (the source-buffer callback and its flag included), wakes it.
        m_wake.wait(lock);
        continue;
      }
    } else {
      hasFrame = TakeFileFrame(lock, frame);
      if (!hasFrame) {
        if (m_bIsAtEnd && !worker.bIsDrained) {
          // The last pictures the decoder holds back for reordering come out now.
          worker.bIsDrained = true;
          const uint64_t generation = m_u64Generation;
          const uint32_t hideBelow = m_dwHideBelowVideo;
          lock.unlock();
          worker.video.Drain([&](AVFrame* pPicture) {
            QueuePicture(worker, pPicture, tagUnitInfo{}, generation, hideBelow, true);
          });
          lock.lock();
        } else if (m_bIsAtEnd) {
          m_wake.wait(lock);
        }
        continue;
      }
    }
    lock.unlock();
    HandleFrame(worker, frame);
    lock.lock();
  }
}

}  // namespace MP4Play
