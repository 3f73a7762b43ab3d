#include "CRtspStream.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <sys/time.h>
#include <system_error>

#include "MediaStreamFormat.h"
#include "Tessarin.h"
#include "TessarinLog.h"

namespace {

constexpr int64_t kNsPerMs = 1000000;
constexpr AVRational k90kHz = {1, 90000};
// The gap put between the last time stamp of a lost session and the first of the next one: one
// frame at 25 frames a second.
constexpr int64_t kReconnectGapTicks = 3600;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

const char* ErrorText(int error, char (&acText)[AV_ERROR_MAX_STRING_SIZE]) {
  av_strerror(error, acText, sizeof acText);
  return acText;
}

bool DescribeTrack(const AVCodecParameters& parameters, CTrackPackager::eTrackCodec& codec) {
  switch (parameters.codec_id) {
    case AV_CODEC_ID_H264: codec = CTrackPackager::eTrackCodec::H264; return true;
    case AV_CODEC_ID_HEVC: codec = CTrackPackager::eTrackCodec::H265; return true;
    case AV_CODEC_ID_MPEG4: codec = CTrackPackager::eTrackCodec::Mpeg4Video; return true;
    case AV_CODEC_ID_AAC: codec = CTrackPackager::eTrackCodec::Aac; return true;
    case AV_CODEC_ID_PCM_ALAW: codec = CTrackPackager::eTrackCodec::G711ALaw; return true;
    case AV_CODEC_ID_PCM_MULAW: codec = CTrackPackager::eTrackCodec::G711MuLaw; return true;
    case AV_CODEC_ID_ADPCM_G726LE:
      // The suite's G.726 is the 24 kbit/s coder with the code words packed from bit 0, which is
      // the RTP packing of "G726-24"; the other rates have no codec value.
      if (parameters.bits_per_coded_sample != 3) return false;
      codec = CTrackPackager::eTrackCodec::G726At24k;
      return true;
    default:
      return false;
  }
}

// The results of Tessarin_Create for a failed open.
int32_t OpenFailureResult(int error, bool bTimedOut, bool bStopped) {
  if (bStopped) return Tessarin::kResultFailed;
  if (bTimedOut || error == AVERROR(ETIMEDOUT)) return Tessarin::kResultNoAnswer;
  switch (error) {
    case AVERROR_HTTP_UNAUTHORIZED:
      return Tessarin::kResultPasswordError;
    case AVERROR_HTTP_BAD_REQUEST:
    case AVERROR_HTTP_FORBIDDEN:
    case AVERROR_HTTP_NOT_FOUND:
    case AVERROR_HTTP_OTHER_4XX:
    case AVERROR_HTTP_SERVER_ERROR:
    case AVERROR_INVALIDDATA:
    case AVERROR_STREAM_NOT_FOUND:
    case AVERROR_PATCHWELCOME:
    case AVERROR(ENOSYS):
      return Tessarin::kResultStreamRefused;
    case AVERROR(ECONNREFUSED):
    case AVERROR(ECONNRESET):
    case AVERROR(EHOSTUNREACH):
    case AVERROR(ENETUNREACH):
    case AVERROR(ENETDOWN):
    case AVERROR(EADDRNOTAVAIL):
    case AVERROR(EIO):  // also a host name that does not resolve
      return Tessarin::kResultConnectFailed;
    default:
      return Tessarin::kResultFailed;
  }
}

KestoSystemTime LocalTimeNow() {
  KestoSystemTime time{};
  struct timeval now;
  gettimeofday(&now, nullptr);
  struct tm local;
  if (localtime_r(&now.tv_sec, &local) == nullptr) return time;
  time.m_wYear = static_cast<uint16_t>(local.tm_year + 1900);
  time.m_wMonth = static_cast<uint16_t>(local.tm_mon + 1);
  time.m_wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
  time.m_wDay = static_cast<uint16_t>(local.tm_mday);
  time.m_wHour = static_cast<uint16_t>(local.tm_hour);
  time.m_wMinute = static_cast<uint16_t>(local.tm_min);
  time.m_wSecond = static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  time.m_wMilliseconds = static_cast<uint16_t>(now.tv_usec / 1000);
  return time;
}

}  // namespace

CRtspStream::CRtspStream(int32_t hStream, bool bUdp) : m_nHandle(hStream), m_bUdp(bUdp) {}

CRtspStream::~CRtspStream() {
  m_bStopRequested = true;
  if (m_reader.joinable()) {
    // The reader thread itself drops the last reference when its stream was destroyed from one of
    // its callbacks.
    if (std::this_thread::get_id() == m_reader.get_id()) {
      m_reader.detach();
    } else {
      m_reader.join();
    }
  }
  CloseSession();
  av_packet_free(&m_pPacket);
}

int32_t CRtspStream::Open() {
  m_pPacket = av_packet_alloc();
  if (m_pPacket == nullptr) return Tessarin::kResultFailed;
  {
    // A shutdown may come from another thread (a library stop) before or while the thread starts.
    std::lock_guard<std::mutex> joinGuard(m_joinLock);
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_bStopRequested) return Tessarin::kResultFailed;
    // The thread keeps the stream alive until it ends, so that a stream destroyed from its own
    // callback is freed only after that callback returned.
    try {
      m_reader = std::thread([self = shared_from_this()] { self->Run(); });
    } catch (const std::system_error&) {
      TESSARIN_LOG("stream %d: no thread for it.", m_nHandle);
      return Tessarin::kResultFailed;
    }
    m_readerId = m_reader.get_id();
  }
  std::unique_lock<std::mutex> lock(m_lock);
  m_wake.wait(lock, [this] { return m_bOpenDone; });
  return m_nOpenResult;
}

void CRtspStream::SetFrameCallBack(StreamMediaCallBack pfnCallBack, void* pUserData) {
  std::lock_guard<std::mutex> guard(m_callbackLock);
  m_pfnFrameCallBack = pfnCallBack;
  m_pFrameUserData = pUserData;
}

void CRtspStream::SetEventCallBack(EventCallBack pfnCallBack, void* pUserData) {
  std::lock_guard<std::mutex> guard(m_callbackLock);
  m_pfnEventCallBack = pfnCallBack;
  m_pEventUserData = pUserData;
}

int32_t CRtspStream::Control(int32_t nCommand) {
  if (nCommand == Tessarin::kControlStart) {
    // Delivery always begins at a key frame, also when it is started again after a stop.
    if (!m_bDelivering.exchange(true)) m_bNeedKeyFrame = true;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_bPlayRequested = true;
    }
    m_wake.notify_all();
    return Tessarin::kResultOk;
  }
  if (nCommand == Tessarin::kControlStop) {
    m_bDelivering = false;
    return Tessarin::kResultOk;
  }
  // The adapter sends every command from 3 on as 3, the normal speed: a live stream has no other.
  if (nCommand == Tessarin::kControlNormalSpeed) return Tessarin::kResultOk;
  return Tessarin::kResultBadArgument;
}

void CRtspStream::Shutdown() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bStopRequested = true;
    if (std::this_thread::get_id() == m_readerId) return;
  }
  m_wake.notify_all();
  std::lock_guard<std::mutex> guard(m_joinLock);
  if (m_reader.joinable()) m_reader.join();
}

int CRtspStream::InterruptCallBack(void* pOpaque) {
  return static_cast<const CRtspStream*>(pOpaque)->ShouldInterrupt() ? 1 : 0;
}

bool CRtspStream::ShouldInterrupt() const {
  const int64_t now = NowNs();
  switch (m_phase) {
    case ePhase::Close:
      return now > m_i64DeadlineNs;
    case ePhase::Open:
      return m_bStopRequested || now > m_i64DeadlineNs;
    case ePhase::Read:
      return m_bStopRequested || now - m_i64LastActivityNs > kReadTimeoutMs * kNsPerMs;
    case ePhase::Idle:
      break;
  }
  return m_bStopRequested;
}

void CRtspStream::BeginPhase(ePhase phase, int64_t timeoutMs) {
  m_phase = phase;
  m_i64DeadlineNs = NowNs() + timeoutMs * kNsPerMs;
}

void CRtspStream::Run() {
  try {
    RunLoop();
  } catch (...) {
    TESSARIN_LOG("stream %d reader stopped by an exception.", m_nHandle);
  }
  CloseSession();
  // Whatever happened, the creating call must not wait for ever.
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bOpenDone = true;
  }
  m_wake.notify_all();
}

void CRtspStream::RunLoop() {
  int32_t nResult = OpenSession();
  m_bHasBeenOpen = true;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_nOpenResult = nResult;
    m_bOpenDone = true;
  }
  m_wake.notify_all();
  if (nResult != Tessarin::kResultOk) return;

  while (!m_bStopRequested) {
    if (m_pFormat == nullptr) {
      if (!PauseBeforeReconnect()) break;
      if (OpenSession() != Tessarin::kResultOk) continue;
      TESSARIN_LOG("stream %d link back %s.", m_nHandle, m_url.LoggedUrl().c_str());
      FireEvent(Tessarin::kEventLinkBack);
    }
    if (!m_bPlaying) {
      if (!WaitForPlayRequest()) break;
      int32_t nPlay = Play();
      if (nPlay != 0) {
        if (m_bStopRequested) break;
        char acError[AV_ERROR_MAX_STRING_SIZE];
        LoseLink(ErrorText(nPlay, acError));
        continue;
      }
    }
    if (!ReadPacket()) {
      if (m_bStopRequested) break;
    }
  }
}

int32_t CRtspStream::OpenSession() {
  CloseSession();
  m_pFormat = avformat_alloc_context();
  if (m_pFormat == nullptr) return Tessarin::kResultFailed;
  m_pFormat->interrupt_callback.callback = &CRtspStream::InterruptCallBack;
  m_pFormat->interrupt_callback.opaque = this;
  // The pieces of each picture are put together here (CAccessUnitAssembler): libavformat's parser
  // would hand out the picture in progress, cut short, when a read ends in an error or a shutdown.
  m_pFormat->flags |= AVFMT_FLAG_NOPARSE;

  AVDictionary* pOptions = nullptr;
  av_dict_set(&pOptions, "rtsp_transport", m_bUdp ? "udp" : "tcp", 0);
  // RTP over UDP has no flow control: a key frame of a high-rate camera, or a reader held up for a
  // moment on a busy machine, overflows a small receive buffer and loses packets. The system caps
  // the size at its own maximum.
  if (m_bUdp) av_dict_set_int(&pOptions, "buffer_size", kUdpReceiveBufferBytes, 0);
  // Set the session up now (so that a wrong password shows at once), play on the start command.
  av_dict_set(&pOptions, "initial_pause", "1", 0);
  av_dict_set(&pOptions, "allowed_media_types", "video+audio", 0);
  av_dict_set_int(&pOptions, "timeout", kOpenTimeoutMs * 1000, 0);  // microseconds

  BeginPhase(ePhase::Open, kOpenTimeoutMs);
  int error = avformat_open_input(&m_pFormat, m_url.FullUrl().c_str(), nullptr, &pOptions);
  bool bTimedOut = NowNs() > m_i64DeadlineNs;
  m_phase = ePhase::Idle;
  av_dict_free(&pOptions);
  if (error < 0) {
    // avformat_open_input frees the context on failure.
    m_pFormat = nullptr;
    // A server that carries RTP over UDP only answers the TCP SETUP with 461 Unsupported
    // Transport: the stream is set up again over UDP, and stays on UDP for its reconnections.
    if (error == AVERROR(EPROTONOSUPPORT) && !m_bUdp && !m_bStopRequested && !bTimedOut) {
      TESSARIN_LOG("stream %d %s carries no RTP over TCP, trying UDP.", m_nHandle,
                   m_url.LoggedUrl().c_str());
      m_bUdp = true;
      return OpenSession();
    }
    int32_t nResult = OpenFailureResult(error, bTimedOut, m_bStopRequested);
    char acError[AV_ERROR_MAX_STRING_SIZE];
    uint32_t suppressed = 0;
    if (!m_bHasBeenOpen || m_reconnectLimiter.Allow(suppressed)) {
      TESSARIN_LOG("stream %d open %s failed: %s, result %d.", m_nHandle,
                   m_url.LoggedUrl().c_str(), ErrorText(error, acError), nResult);
    }
    return nResult;
  }
  if (!SetUpTracks()) {
    TESSARIN_LOG("stream %d %s has no track that can be delivered.", m_nHandle,
                 m_url.LoggedUrl().c_str());
    CloseSession();
    return Tessarin::kResultStreamRefused;
  }

  // The new session's time line continues the old one, after its latest picture (with B-frames
  // the last one delivered may lie before that).
  m_timeLine.BeginSession(kReconnectGapTicks);
  m_bPlaying = false;

  const AVCodecParameters* pVideo =
      m_nVideoTrack >= 0 ? m_pFormat->streams[m_nVideoTrack]->codecpar : nullptr;
  const AVCodecParameters* pAudio =
      m_nAudioTrack >= 0 ? m_pFormat->streams[m_nAudioTrack]->codecpar : nullptr;
  TESSARIN_LOG("stream %d opened %s over %s, video %s, audio %s.", m_nHandle,
               m_url.LoggedUrl().c_str(), m_bUdp ? "UDP" : "TCP",
               pVideo != nullptr ? avcodec_get_name(pVideo->codec_id) : "none",
               pAudio != nullptr ? avcodec_get_name(pAudio->codec_id) : "none");
  return Tessarin::kResultOk;
}

bool CRtspStream::SetUpTracks() {
  m_tracks.clear();
  m_tracks.resize(m_pFormat->nb_streams);
  m_nVideoTrack = -1;
  m_nAudioTrack = -1;
  for (unsigned i = 0; i < m_pFormat->nb_streams; ++i) {
    const AVStream* pStream = m_pFormat->streams[i];
    const AVCodecParameters& parameters = *pStream->codecpar;
    CTrackPackager::eTrackCodec codec;
    bool bVideo = parameters.codec_type == AVMEDIA_TYPE_VIDEO;
    bool bAudio = parameters.codec_type == AVMEDIA_TYPE_AUDIO;
    // One video and one audio track: the first of each kind whose codec has a codec value.
    if ((bVideo && m_nVideoTrack >= 0) || (bAudio && m_nAudioTrack >= 0) || (!bVideo && !bAudio)) {
      continue;
    }
    if (!DescribeTrack(parameters, codec)) {
      TESSARIN_LOG("stream %d track %u (%s) is not delivered: no codec value for it.", m_nHandle, i,
                   avcodec_get_name(parameters.codec_id));
      continue;
    }
    Track& track = m_tracks[i];
    if (!track.packager.Initialise(codec, parameters.extradata,
                                   parameters.extradata_size > 0
                                       ? static_cast<std::size_t>(parameters.extradata_size)
                                       : 0)) {
      TESSARIN_LOG("stream %d track %u (%s) is not delivered: unusable configuration.", m_nHandle,
                   i, avcodec_get_name(parameters.codec_id));
      continue;
    }
    track.bUsed = true;
    track.nTimeBaseNum = pStream->time_base.num;
    track.nTimeBaseDen = pStream->time_base.den > 0 ? pStream->time_base.den : 90000;
    track.assembler = CAccessUnitAssembler(
        CTrackPackager::kMaxBodyBytes,
        track.nTimeBaseNum > 0 ? track.nTimeBaseDen / track.nTimeBaseNum : 90000);
    AVRational rate = pStream->avg_frame_rate.num > 0 ? pStream->avg_frame_rate
                                                      : pStream->r_frame_rate;
    track.i64NominalStepTicks =
        bVideo ? (rate.num > 0 && rate.den > 0 ? av_rescale(90000, rate.den, rate.num) : 3600) : 1;
    (bVideo ? m_nVideoTrack : m_nAudioTrack) = static_cast<int>(i);
  }
  return m_nVideoTrack >= 0 || m_nAudioTrack >= 0;
}

bool CRtspStream::WaitForPlayRequest() {
  std::unique_lock<std::mutex> lock(m_lock);
  m_wake.wait(lock, [this] { return m_bStopRequested || m_bPlayRequested; });
  return !m_bStopRequested;
}

bool CRtspStream::PauseBeforeReconnect() {
  std::unique_lock<std::mutex> lock(m_lock);
  m_wake.wait_for(lock, std::chrono::milliseconds(kReconnectIntervalMs),
                  [this] { return m_bStopRequested.load(); });
  return !m_bStopRequested;
}

int32_t CRtspStream::Play() {
  BeginPhase(ePhase::Open, kOpenTimeoutMs);
  int error = av_read_play(m_pFormat);
  m_phase = ePhase::Idle;
  if (error < 0) return error;
  m_bPlaying = true;
  m_bNeedKeyFrame = true;
  m_i64LastActivityNs = NowNs();
  return 0;
}

bool CRtspStream::ReadPacket() {
  m_phase = ePhase::Read;
  int error = av_read_frame(m_pFormat, m_pPacket);
  m_phase = ePhase::Idle;
  if (error == AVERROR(EAGAIN)) return true;
  if (error < 0) {
    if (m_bStopRequested) return false;
    char acError[AV_ERROR_MAX_STRING_SIZE];
    bool bStalled = NowNs() - m_i64LastActivityNs > kReadTimeoutMs * kNsPerMs;
    LoseLink(bStalled ? "no packet in time" : ErrorText(error, acError));
    return false;
  }
  m_i64LastActivityNs = NowNs();
  DeliverPacket(*m_pPacket);
  av_packet_unref(m_pPacket);
  return true;
}

void CRtspStream::DeliverPacket(const AVPacket& packet) {
  if (packet.stream_index < 0 || static_cast<std::size_t>(packet.stream_index) >= m_tracks.size()) {
    return;
  }
  Track& track = m_tracks[static_cast<std::size_t>(packet.stream_index)];
  if (!track.bUsed || packet.data == nullptr || packet.size <= 0) return;
  int64_t raw = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
  if (!track.packager.IsVideo()) {
    DeliverUnit(track, packet.data, static_cast<std::size_t>(packet.size), raw,
                (packet.flags & AV_PKT_FLAG_KEY) != 0);
    return;
  }
  int64_t i64UnitTime = CAccessUnitAssembler::kNoTime;
  if (track.assembler.Add(packet.data, static_cast<std::size_t>(packet.size),
                          raw != AV_NOPTS_VALUE ? raw : CAccessUnitAssembler::kNoTime, m_unit,
                          i64UnitTime)) {
    DeliverUnit(track, m_unit.data(), m_unit.size(),
                i64UnitTime != CAccessUnitAssembler::kNoTime ? i64UnitTime : AV_NOPTS_VALUE,
                false);
  }
}

void CRtspStream::DeliverUnit(Track& track, const uint8_t* pData, std::size_t size,
                              int64_t i64Time, bool bKeyFlag) {
  int64_t ticks;
  if (i64Time != AV_NOPTS_VALUE) {
    ticks = av_rescale_q(i64Time, AVRational{track.nTimeBaseNum, track.nTimeBaseDen}, k90kHz);
  } else if (track.i64LastTicks != INT64_MIN) {
    // A unit without a time: one frame after the last.
    ticks = track.i64LastTicks + track.i64NominalStepTicks;
  } else {
    ticks = m_timeLine.HasBase() ? m_timeLine.Base() : 0;
  }
  track.i64LastTicks = ticks;
  m_timeLine.See(ticks);

  // The body is built for every packet, delivered or not, so that the parameter sets and the
  // configuration a later key frame needs are always the latest.
  uint8_t byFrameType = 0;
  if (!track.packager.BuildBody(pData, size, bKeyFlag, byFrameType)) {
    uint32_t suppressed = 0;
    if (m_bDelivering && m_dropLimiter.Allow(suppressed)) {
      TESSARIN_LOG("stream %d dropped a %s frame of %zu bytes (%u more held back).", m_nHandle,
                   track.packager.IsVideo() ? "video" : "audio", size, suppressed);
    }
    return;
  }
  if (!m_bDelivering) return;

  const bool bVideo = track.packager.IsVideo();
  if (m_bNeedKeyFrame) {
    // Audio waits for the first key frame too, so that what a caller records starts with one.
    if (!bVideo && m_nVideoTrack >= 0) return;
    if (bVideo && byFrameType != MediaStreamFormat::kFrameKey) return;
    if (bVideo) m_bNeedKeyFrame = false;
  }

  StreamMediaCallBack pfnCallBack;
  void* pUserData;
  {
    std::lock_guard<std::mutex> guard(m_callbackLock);
    pfnCallBack = m_pfnFrameCallBack;
    pUserData = m_pFrameUserData;
  }
  if (pfnCallBack == nullptr) return;

  // Every picture carries its own presentation time, as the RTP stream gives it (with B-frames
  // in decode order); see the time line for what is evened out.
  const int64_t timeStamp = m_timeLine.Stamp(bVideo, ticks, track.i64NominalStepTicks);
  uint32_t& frameCount = bVideo ? m_dwVideoFrames : m_dwAudioFrames;
  // 90 kHz ticks modulo 2^32, as the frame header carries them.
  track.packager.EncodeFrame(byFrameType, frameCount++, static_cast<uint32_t>(timeStamp), m_frame);

  MediaFrameInformation information{};
  information.m_pbyData = m_frame.data();
  information.m_dwLength = static_cast<uint32_t>(m_frame.size());
  information.m_stFrameTime = LocalTimeNow();
  information.m_dwFrameType = byFrameType;
  pfnCallBack(m_nHandle, &information, pUserData);
}

void CRtspStream::CloseSession() {
  if (m_pFormat != nullptr) {
    BeginPhase(ePhase::Close, kCloseTimeoutMs);
    avformat_close_input(&m_pFormat);
    m_phase = ePhase::Idle;
  }
  m_bPlaying = false;
  m_tracks.clear();
  m_nVideoTrack = -1;
  m_nAudioTrack = -1;
}

void CRtspStream::LoseLink(const char* pszReason) {
  CloseSession();
  TESSARIN_LOG("stream %d link lost %s: %s.", m_nHandle, m_url.LoggedUrl().c_str(), pszReason);
  FireEvent(Tessarin::kEventLinkLost);
}

void CRtspStream::FireEvent(uint32_t dwEvent) {
  EventCallBack pfnCallBack;
  void* pUserData;
  {
    std::lock_guard<std::mutex> guard(m_callbackLock);
    pfnCallBack = m_pfnEventCallBack;
    pUserData = m_pEventUserData;
  }
  if (pfnCallBack != nullptr) pfnCallBack(m_nHandle, dwEvent, 0, 0, 0, pUserData);
}
