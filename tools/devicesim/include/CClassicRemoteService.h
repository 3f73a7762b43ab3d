#pragma once

// The remote commands of the virtual device's classic mode (code 0x15000200, read from the whole
// body) and the key-frame request (0x34), with what they do kept in a state: reboots, manual
// recording per channel, the last PTZ command, configuration blocks by command id (a set keeps
// the bytes, a get answers them), and the two alarm state words of the inputs and the outputs.
// Answers carry flag byte 3 and the request's sub-command.
//
// | call | effect |
// |---|---|
// | State(), SetAlarmStates(in1, in2, out1, out2), SetConfig(id, bytes) | what the device keeps and
// answers | | SetBadFlag(true) | answers carry flag byte 2 (no reply bit) |

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "tagClassicRequest.h"

namespace DeviceSim {

class CClassicDevice;

class CClassicRemoteService {
 public:
  struct tagState {
    uint32_t dwReboots = 0;
    uint32_t dwKeyFrameRequests = 0;
    uint8_t byLastKeyFrameChannel = 0;
    // channel -> 1 recording, 0 stopped
    std::map<uint32_t, uint8_t> mapRecording;
    uint32_t adwLastPtz[6] = {};
    uint32_t dwPtzCommands = 0;
    std::map<uint32_t, std::vector<uint8_t>> mapConfig;
    std::map<uint32_t, uint32_t> mapConfigAssist;
    uint32_t adwAlarmIn[2] = {};
    uint32_t adwAlarmOut[2] = {};
    uint32_t dwRemoteRequests = 0;
  };

  explicit CClassicRemoteService(CClassicDevice& rDevice) : m_rDevice(rDevice) {}

  void RegisterHandlers();
  tagState State();
  void SetAlarmStates(uint32_t dwIn1, uint32_t dwIn2, uint32_t dwOut1, uint32_t dwOut2);
  void SetConfig(uint32_t dwCommand, std::vector<uint8_t> vecBytes);
  void SetBadFlag(bool bBad) { m_bBadFlag.store(bBad); }

 private:
  void OnRemote(const tagClassicRequest& stRequest);
  void OnForceIFrame(const tagClassicRequest& stRequest);

  CClassicDevice& m_rDevice;
  std::atomic<bool> m_bBadFlag{false};
  std::mutex m_lock;
  tagState m_stState;
};

}  // namespace DeviceSim
