#pragma once

// The listener of the remote replay channel. Video and audio of the playback go to the replay's
// own player port (kReplayPort, which no video window uses), in the program's stream format with
// codec 4 for video and one audio frame per call; nothing is recorded. Found recordings go to the
// file sink that the open replay dialog sets; the sink hands them to the dialog's thread, and a
// dialog that has gone takes nothing (the sink is cleared under the same lock that calls it). The
// device's answer to a file request starts the playback (control code 1 with its token). The
// playback's place goes to the dialog's position sink the same way: the time of its video frames
// (milliseconds from the start of the recording, the scale a seek asks in), once per second of it.
//
// Called on the library's threads.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "DataSourceListener.h"
#include "IPlayerLibrary.h"
#include "OrvaneLog.h"

namespace Orvane {

class VexoChannel;

// One recording a replay search found (the values the dialog lists).
struct RemoteFile {
  std::string strName;
  int32_t nType = 0;
  int32_t nStartHour = 0, nStartMinute = 0, nStartSecond = 0;
  int32_t nEndHour = 0, nEndMinute = 0, nEndSecond = 0;
};

class DataSourceReplay : public DataSourceListener {
 public:
  static constexpr int32_t kReplayPort = 108;

  explicit DataSourceReplay(IPlayerLibrary& player) : m_player(player) {}

  // The channel whose file answers start the playback (the replay channel).
  void SetChannel(VexoChannel* pChannel) { m_pChannel.store(pChannel); }
  // The open dialog's sink (an empty function: no dialog is open).
  void SetFileSink(std::function<void(const RemoteFile&)> fnSink);
  // The open dialog's position sink: a video frame's time (ms) whenever its whole second differs
  // from the one reported last (an empty function: no dialog is open).
  void SetPositionSink(std::function<void(uint32_t dwTimeMs)> fnSink);

  void OnStreamInfo(const uint8_t* pbyRecord, int32_t nLength) override;
  void OnVideoFrame(const uint8_t* pbyData, int32_t nLength, uint32_t dwValue, uint32_t dwTimeMs,
                    int32_t nKeyFrame) override;
  void OnAudioFrame(const uint8_t* pbyData, int32_t nLength, uint32_t dwTimeMs) override;
  void OnRemoteFileFound(const char* pszName, int32_t nType, int32_t, int32_t, int32_t, int32_t,
                         int32_t nStartHour, int32_t nStartMinute, int32_t nStartSecond, int32_t,
                         int32_t, int32_t, int32_t, int32_t nEndHour, int32_t nEndMinute,
                         int32_t nEndSecond, int32_t) override;
  void OnRemoteFileReply(const char* pszName, int32_t nResult, int32_t nToken) override;

 private:
  IPlayerLibrary& m_player;
  std::atomic<VexoChannel*> m_pChannel{nullptr};
  std::mutex m_sinkMutex;
  std::function<void(const RemoteFile&)> m_fnSink;
  std::function<void(uint32_t)> m_fnPositionSink;
  int64_t m_qwReportedSecond = -1;  // under the sink lock
  CLogRateLimiter m_limiter;
};

}  // namespace Orvane
