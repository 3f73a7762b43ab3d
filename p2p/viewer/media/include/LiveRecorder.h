#pragma once

// What stands in front of a live pane's recorder: it starts and stops recordings, waits for the
// first video key frame, turns AAC into PCM for AVI files and packetises frames for a transport
// stream with its own muxer (service text "ppav").

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AudioCodec.h"
#include "ISampleRecorder.h"
#include "TsPacketizer.h"

namespace LumiraView {

class LiveRecorder {
 public:
  static constexpr std::size_t kPcmBufferBytes = 1'048'576;
  enum eState : int32_t { kRecording = 1, kStopped = 2 };

  explicit LiveRecorder(int32_t recorderType = kRecorderAvi);

  void setFileName(const std::string& strName);
  // How long a start waits for the writer to open its first file.
  static constexpr int kFirstOpenBoundMs = 5000;
  // Makes a new recorder of the type and starts it; false (still stopped) when that fails, with
  // the reason in the failure output when given: -1 when it cannot be made or started, or the
  // writer's failure when its first file cannot be created (-153).
  bool start(int32_t* piFailure = nullptr);
  void stop();
  // 0; -56 when not recording or for a frame of the wrong kind; else the recorder's result.
  int32_t push(const AVData& frame);
  int32_t state() const { return m_iState; }
  // The writer's failure while in the recording state (-153, -155, -56, -58); 0 while it has
  // none and once stopped.
  int32_t failure() const {
    return m_iState == kRecording && m_pRecorder ? m_pRecorder->failureCode() : 0;
  }
  ISampleRecorder* recorder() { return m_pRecorder.get(); }

 private:
  int32_t decodeAac(const AVData& frame);

  int32_t m_iType;
  int32_t m_iState = kStopped;
  std::string m_strFileName;
  std::unique_ptr<ISampleRecorder> m_pRecorder;
  bool m_bFirstFrame = true;
  std::unique_ptr<AudioCodec> m_pAac;
  std::vector<uint8_t> m_vecPcm;
  TsPacketizer m_packetizer{"ppav"};
  AVData m_packets;
};

}  // namespace LumiraView
