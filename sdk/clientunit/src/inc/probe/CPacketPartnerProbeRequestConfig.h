#pragma once

// Command 257: the discovery request. No body.

#include "CPartnerProbeDatagram.h"
#include "IBinaryPacketBase.h"

namespace NWPartnerProbe {

class CPacketPartnerProbeRequestConfig : public NWCommunicationEngine::IBinaryPacketBase {
 public:
  CPacketPartnerProbeRequestConfig() : IBinaryPacketBase(CPartnerProbeDatagram::eRequestConfig) {}

  int Serialize(SerializeObject::CSerializeBinary&) override { return 0; }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 0;
    return 0;
  }

 protected:
  // Another request of no body (the second-IP request).
  explicit CPacketPartnerProbeRequestConfig(uint32_t dwCommand) : IBinaryPacketBase(dwCommand) {}
};

}  // namespace NWPartnerProbe
