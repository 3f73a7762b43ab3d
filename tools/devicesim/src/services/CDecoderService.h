#pragma once

// The device as a decoder: it keeps what it is given per decoder channel and display (the
// streams it is told to pull, the source tours and their switches, the decoding, channel and
// display settings, play and logo controls) and answers the get requests from them. What a real
// decoder measures (channel states, bit rates, the on-screen time) is answered with values that
// tell the channels apart: channel i reports a bit rate of 1000 + i kbit/s.
//
// A decoder channel that pulls nothing answers a disconnect with 38; a stream pull whose recorded
// source names a task type other than 0 is refused with 1 (only instant pulls are run).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "CPacketDecoderChannelConfig.h"
#include "CPacketDecoderDisplayConfig.h"
#include "CPacketDecoderDisplayStatus.h"
#include "CPacketDecoderDynamicInformation.h"
#include "CPacketDecoderSetPlayStatusParameter.h"
#include "CPacketSetDecoderChannelLoopConfig.h"
#include "IDeviceService.h"

namespace DeviceSim {

class CDecoderService : public IDeviceService {
 public:
  // Decoder channels and display windows the device answers for.
  static constexpr uint32_t kChannelSlots = 64;
  static constexpr uint32_t kDecodeCapacity = 16;
  static constexpr uint32_t kVerdictNothingConnected = 38;
  static constexpr uint32_t kVerdictRefused = 1;

  const char* Name() const override { return "decoder"; }
  void RegisterPackets(CDevicePacketTable& table) override;

 private:
  void RegisterConnections(CDevicePacketTable& table);
  void RegisterLoops(CDevicePacketTable& table);
  void RegisterSettings(CDevicePacketTable& table);
  void RegisterStates(CDevicePacketTable& table);

  // Held under m_lock; handlers of several connections may run at once.
  std::mutex m_lock;
  std::map<uint32_t, NWRemoteCommand::CPacketDecoderDynamicInformation> m_mapConnections;
  std::map<uint32_t, std::unique_ptr<NWRemoteCommand::CPacketSetDecoderChannelLoopConfig>>
      m_mapLoops;
  std::map<uint32_t, uint32_t> m_mapLoopEnable;
  uint32_t m_dwDecodeMode = 0;
  uint32_t m_adwDecChNum[16] = {};
  std::map<uint32_t, NWRemoteCommand::CPacketDecoderChannelConfig> m_mapChannelConfigs;
  std::map<uint32_t, uint32_t> m_mapVideoStandards;
  std::map<uint32_t, NWRemoteCommand::CPacketDecoderDisplayConfig> m_mapDisplayConfigs;
  std::map<uint32_t, NWRemoteCommand::CPacketDecoderSetPlayStatusParameter> m_mapPlayControls;
  std::map<uint32_t, uint32_t> m_mapLogoSwitches;
  std::map<uint32_t, NWRemoteCommand::CPacketDecoderDisplayStatus> m_mapDisplayControls;
};

}  // namespace DeviceSim
