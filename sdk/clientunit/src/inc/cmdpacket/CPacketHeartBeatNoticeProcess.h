#pragma once

// Runs on the command session's select-loop thread for every heartbeat of the device: answers it
// with the live and playback media bytes received since the previous answer (both counters then
// start again at 0) and raises the user session's heartbeat counter.

#include "IPacketProcess.h"

namespace NWHeartBeat {

class CPacketHeartBeatNoticeProcess : public NWCommunicationEngine::IPacketProcess {
 public:
  int Process(NWCommunicationEngine::IPacketVisitorParameter* pParameter,
              NWCommunicationEngine::IPacketBase* pPacket) override;
};

}  // namespace NWHeartBeat
