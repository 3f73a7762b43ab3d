#pragma once

// Command 259 received: another host's set-network-settings request. Nothing to do.

#include "IBinaryPacketProcess.h"

namespace NWPartnerProbe {

class CPartnerProbeSetConfigProcess : public NWCommunicationEngine::IBinaryPacketProcess {
 public:
  int Process(NWCommunicationEngine::IPacketVisitorParameter*,
              NWCommunicationEngine::IBinaryPacketBase*) override {
    return 0;
  }
};

}  // namespace NWPartnerProbe
