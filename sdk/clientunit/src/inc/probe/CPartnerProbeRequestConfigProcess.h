#pragma once

// Command 257 received: another host's discovery request. Nothing to do.

#include "IBinaryPacketProcess.h"

namespace NWPartnerProbe {

class CPartnerProbeRequestConfigProcess : public NWCommunicationEngine::IBinaryPacketProcess {
 public:
  int Process(NWCommunicationEngine::IPacketVisitorParameter*,
              NWCommunicationEngine::IBinaryPacketBase*) override {
    return 0;
  }
};

}  // namespace NWPartnerProbe
