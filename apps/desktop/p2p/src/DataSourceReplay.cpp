/*
 * Listens to the replay channel: media is framed and fed straight to the player's replay port,
 * while found files and the playback time go to two sinks set by the user of the replay. The sinks
 * are called under m_sinkMutex, which the setters take too, so once a setter has returned the
 * former sink is not called again. For the same reason a sink must not call a setter, as the mutex
 * is not recursive.
 */
#include "DataSourceReplay.h"

#include "CP2PFrames.h"
#include "MediaStreamFormat.h"
#include "VexoChannel.h"

namespace Orvane {

void DataSourceReplay::SetFileSink(std::function<void(const RemoteFile&)> fnSink) {
  std::lock_guard<std::mutex> lock(m_sinkMutex);
  // An empty function turns the reports off.
  m_fnSink = std::move(fnSink);
}

void DataSourceReplay::SetPositionSink(std::function<void(uint32_t dwTimeMs)> fnSink) {
  std::lock_guard<std::mutex> lock(m_sinkMutex);
  m_fnPositionSink = std::move(fnSink);
  // No frame time gives -1, so a new sink is told the position at the first frame, even within the
  // second last reported.
  m_qwReportedSecond = -1;
}

void DataSourceReplay::OnStreamInfo(const uint8_t*, int32_t) {
  // The replay's video is always codec 4; nothing to keep.
}

void DataSourceReplay::OnVideoFrame(const uint8_t* pbyData, int32_t nLength, uint32_t dwValue,
                                    uint32_t dwTimeMs, int32_t nKeyFrame) {
  if (pbyData == nullptr || !P2PFrames::IsAcceptableLength(nLength)) {
    if (m_limiter.Allow()) ORVANE_LOG("a replay video frame of %d bytes is dropped", nLength);
    return;
  }
  std::vector<uint8_t> vecFrame;
  P2PFrames::BuildVideo(vecFrame, pbyData, static_cast<uint32_t>(nLength),
                        nKeyFrame != 0 ? MediaStreamFormat::kFrameKey : MediaStreamFormat::kFramePredicted,
                        dwValue, P2PFrames::TimeStamp90kHz(dwTimeMs), MediaStreamFormat::kCodecH264);
  // The player is fed before the lock is taken, so a sink at work does not delay the picture.
  m_player.InputData(kReplayPort, vecFrame.data(), static_cast<uint32_t>(vecFrame.size()));
  // The slider follows the playback: the frames' time says where in the recording it is.
  std::lock_guard<std::mutex> lock(m_sinkMutex);
  const int64_t qwSecond = dwTimeMs / 1000;
  // One report for each change of second: frames at 5000, 5040 and 6010 ms report 5000 and 6010.
  // The test is for a difference, not an increase, so a jump backwards is reported as well.
  if (m_fnPositionSink && qwSecond != m_qwReportedSecond) {
    m_qwReportedSecond = qwSecond;
    m_fnPositionSink(dwTimeMs);
  }
}

void DataSourceReplay::OnAudioFrame(const uint8_t* pbyData, int32_t nLength, uint32_t dwTimeMs) {
  if (pbyData == nullptr || !P2PFrames::IsAcceptableLength(nLength)) {
    if (m_limiter.Allow()) ORVANE_LOG("replay audio of %d bytes is dropped", nLength);
    return;
  }
  // One frame of whatever length the call brings.
  std::vector<uint8_t> vecFrame;
  // Unlike a window's audio, replay audio is neither cut into blocks nor counted; the source value
  // is 0.
  P2PFrames::BuildAudio(vecFrame, pbyData, static_cast<uint32_t>(nLength), 0,
                        P2PFrames::TimeStamp90kHz(dwTimeMs));
  m_player.InputData(kReplayPort, vecFrame.data(), static_cast<uint32_t>(vecFrame.size()));
}

void DataSourceReplay::OnRemoteFileFound(const char* pszName, int32_t nType, int32_t, int32_t, int32_t,
                                         int32_t, int32_t nStartHour, int32_t nStartMinute,
                                         int32_t nStartSecond, int32_t, int32_t, int32_t, int32_t,
                                         int32_t nEndHour, int32_t nEndMinute, int32_t nEndSecond,
                                         int32_t) {
  // Only the times of day are kept and the dates are dropped, which is why the length calculation
  // has to allow for midnight itself.
  RemoteFile stFile;
  stFile.strName = pszName != nullptr ? pszName : "";
  stFile.nType = nType;
  stFile.nStartHour = nStartHour;
  stFile.nStartMinute = nStartMinute;
  stFile.nStartSecond = nStartSecond;
  stFile.nEndHour = nEndHour;
  stFile.nEndMinute = nEndMinute;
  stFile.nEndSecond = nEndSecond;
  // Under the lock that clearing the sink takes: a dialog that closed gets nothing.
  std::lock_guard<std::mutex> lock(m_sinkMutex);
  if (m_fnSink) m_fnSink(stFile);
}

void DataSourceReplay::OnRemoteFileReply(const char*, int32_t, int32_t nToken) {
  // Answers the reply by sending its token back as the last argument with code 1. The pointer is
  // loaded once, so the test and the call use the same value; it is null before Setup and after
  // Release.
  if (VexoChannel* pChannel = m_pChannel.load()) pChannel->remoteFileCtrlRequest(1, 0, 0, nToken);
}

}  // namespace Orvane
