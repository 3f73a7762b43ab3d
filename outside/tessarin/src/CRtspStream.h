#pragma once

// One RTSP stream and its reader thread. The thread opens the session (the creating call waits for
// the outcome), starts playing on the first start command, reads packets, turns them into frames of
// the suite's media stream format and calls the frame callback. A lost session is reported with the
// link-lost event and opened again every few seconds until it is back (link-back event) or the
// stream is destroyed. Every libavformat call of the thread is interrupted at once by a shutdown and
// bounded by a time-out, so no thread stays blocked in a read.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "CAccessUnitAssembler.h"
#include "CLogLimiter.h"
#include "CRtspUrl.h"
#include "CSessionTimeLine.h"
#include "CTrackPackager.h"
#include "ClientApiTypes.h"

struct AVFormatContext;
struct AVPacket;

class CRtspStream : public std::enable_shared_from_this<CRtspStream> {
 public:
  // Connecting, authenticating and setting the tracks up; each RTSP request after that.
  static constexpr int64_t kOpenTimeoutMs = 6000;
  // The receive buffer asked for RTP over UDP.
  static constexpr int64_t kUdpReceiveBufferBytes = 4 * 1024 * 1024;
  // A playing session that brings no packet for this long is taken as lost.
  static constexpr int64_t kReadTimeoutMs = 6000;
  static constexpr int64_t kReconnectIntervalMs = 2000;
  // Closing sends the teardown request without waiting for its answer; this bounds the send.
  static constexpr int64_t kCloseTimeoutMs = 500;

  CRtspStream(int32_t hStream, bool bUdp);
  ~CRtspStream();
  CRtspStream(const CRtspStream&) = delete;
  CRtspStream& operator=(const CRtspStream&) = delete;

  CRtspUrl& Url() { return m_url; }

  // Starts the reader thread and waits until it has opened the session or failed; the result
  // codes of Tessarin_Create.
  int32_t Open();

  void SetFrameCallBack(StreamMediaCallBack pfnCallBack, void* pUserData);
  void SetEventCallBack(EventCallBack pfnCallBack, void* pUserData);

  // 1 starts delivery, 2 stops it, 3 (normal speed) changes nothing; 0, or 4 for any other
  // command.
  int32_t Control(int32_t nCommand);

  // Ends the stream: when it returns, the reader thread has ended, unless it is called on the
  // reader thread itself (from a callback), where the thread ends when the callback returns.
  void Shutdown();

 private:
  enum class ePhase { Idle, Open, Read, Close };

  struct Track {
    bool bUsed = false;
    CTrackPackager packager;
    CAccessUnitAssembler assembler{CTrackPackager::kMaxBodyBytes, 90000};
    int nTimeBaseNum = 1;
    int nTimeBaseDen = 90000;
    int64_t i64LastTicks = INT64_MIN;
    int64_t i64NominalStepTicks = 1;
  };

  static int InterruptCallBack(void* pOpaque);
  bool ShouldInterrupt() const;

  void Run();
  void RunLoop();
  int32_t OpenSession();
  bool SetUpTracks();
  int32_t Play();
  bool ReadPacket();
  void DeliverPacket(const AVPacket& packet);
  void DeliverUnit(Track& track, const uint8_t* pData, std::size_t size, int64_t i64Time,
                   bool bKeyFlag);
  void CloseSession();
  void LoseLink(const char* pszReason);
  void FireEvent(uint32_t dwEvent);
  bool WaitForPlayRequest();
  bool PauseBeforeReconnect();
  void BeginPhase(ePhase phase, int64_t timeoutMs);

  const int32_t m_nHandle;
  // RTP over UDP; set on the reader thread when a server answers a TCP SETUP with 461.
  std::atomic<bool> m_bUdp;
  CRtspUrl m_url;

  // Guards the fields below it and wakes the reader's waits.
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_bOpenDone = false;
  int32_t m_nOpenResult = 1;
  bool m_bPlayRequested = false;
  std::thread::id m_readerId;

  std::mutex m_callbackLock;
  StreamMediaCallBack m_pfnFrameCallBack = nullptr;
  void* m_pFrameUserData = nullptr;
  EventCallBack m_pfnEventCallBack = nullptr;
  void* m_pEventUserData = nullptr;

  std::atomic<bool> m_bStopRequested{false};
  std::atomic<bool> m_bDelivering{false};
  std::atomic<bool> m_bNeedKeyFrame{true};

  std::mutex m_joinLock;
  std::thread m_reader;

  // The reader thread's own state; the interrupt callback runs on that thread too.
  AVFormatContext* m_pFormat = nullptr;
  AVPacket* m_pPacket = nullptr;
  bool m_bPlaying = false;
  bool m_bHasBeenOpen = false;  // later opens are reconnections
  ePhase m_phase = ePhase::Idle;
  int64_t m_i64DeadlineNs = 0;
  int64_t m_i64LastActivityNs = 0;
  std::vector<Track> m_tracks;
  int m_nVideoTrack = -1;
  int m_nAudioTrack = -1;
  CSessionTimeLine m_timeLine;
  uint32_t m_dwVideoFrames = 0;
  uint32_t m_dwAudioFrames = 0;
  std::vector<uint8_t> m_unit;
  std::vector<uint8_t> m_frame;
  CLogLimiter m_dropLimiter;
  CLogLimiter m_reconnectLimiter;
};
