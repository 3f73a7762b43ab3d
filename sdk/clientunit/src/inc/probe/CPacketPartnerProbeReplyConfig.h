#pragma once

// Command 258: a device's discovery reply, its 96-byte device information.

#include "CPacketProbeDeviceInfo.h"
#include "CPartnerProbeDatagram.h"
#include "IBinaryPacketBase.h"

namespace NWPartnerProbe {

class CPacketPartnerProbeReplyConfig : public NWCommunicationEngine::IBinaryPacketBase {
 public:
  CPacketPartnerProbeReplyConfig() : IBinaryPacketBase(CPartnerProbeDatagram::eReplyConfig) {}

  int Serialize(SerializeObject::CSerializeBinary& binary) override {
    return m_cDeviceInfo.Serialize(binary);
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = CPartnerProbeDatagram::kDeviceInfoSize;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IBinaryPacketBase* pOther) const override {
    auto* pTarget = dynamic_cast<CPacketPartnerProbeReplyConfig*>(pOther);
    if (pTarget == nullptr) return IBinaryPacketBase::CopyTo(pOther);
    if (pTarget != this) *pTarget = *this;
    return 0;
  }

  CPacketProbeDeviceInfo m_cDeviceInfo;
};

}  // namespace NWPartnerProbe
