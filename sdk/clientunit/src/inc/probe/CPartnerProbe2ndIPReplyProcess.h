#pragma once

// Command 0x0202 received: a device's second-IP reply. Runs on the receiving probe's task and hands
// a copy of the record to the second-IP callback of the multicast probe.

#include "IBinaryPacketProcess.h"

namespace NWPartnerProbe {

class CPartnerProbe2ndIPReplyProcess : public NWCommunicationEngine::IBinaryPacketProcess {
 public:
  // 1 (logged) without a packet or a probe; else 0.
  int Process(NWCommunicationEngine::IPacketVisitorParameter* pParameter,
              NWCommunicationEngine::IBinaryPacketBase* pPacket) override;
};

}  // namespace NWPartnerProbe
