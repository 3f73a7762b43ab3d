#pragma once

// Command 258 received: a device's discovery reply. Runs on the receiving probe's task and hands
// the device information to the callback of the multicast probe, which serves the replies of
// both probes.

#include "IBinaryPacketProcess.h"

namespace NWPartnerProbe {

class CPartnerProbeReplyConfigProcess : public NWCommunicationEngine::IBinaryPacketProcess {
 public:
  // 1 (logged) without a packet or a probe; else 0.
  int Process(NWCommunicationEngine::IPacketVisitorParameter* pParameter,
              NWCommunicationEngine::IBinaryPacketBase* pPacket) override;
};

}  // namespace NWPartnerProbe
