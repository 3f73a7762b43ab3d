#pragma once

// Command 259: new network settings for the device with the target hardware address
// (FF-FF-FF-FF-FF-FF: every device): the address (6 bytes), then the device information.

#include <cstdint>

#include "CPacketProbeDeviceInfo.h"
#include "CPartnerProbeDatagram.h"
#include "IBinaryPacketBase.h"

namespace NWPartnerProbe {

class CPacketPartnerProbeSetConfig : public NWCommunicationEngine::IBinaryPacketBase {
 public:
  CPacketPartnerProbeSetConfig() : IBinaryPacketBase(CPartnerProbeDatagram::eSetConfig) {}

  int Serialize(SerializeObject::CSerializeBinary& binary) override {
    if (!CPartnerProbeDatagram::Fits(binary, CPartnerProbeDatagram::kMacSize)) return 1;
    binary & m_abyTargetMac;
    return m_cDeviceInfo.Serialize(binary);
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = CPartnerProbeDatagram::kSetConfigSize;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IBinaryPacketBase* pOther) const override {
    auto* pTarget = dynamic_cast<CPacketPartnerProbeSetConfig*>(pOther);
    if (pTarget == nullptr) return IBinaryPacketBase::CopyTo(pOther);
    if (pTarget != this) *pTarget = *this;
    return 0;
  }

  uint8_t m_abyTargetMac[CPartnerProbeDatagram::kMacSize] = {};
  CPacketProbeDeviceInfo m_cDeviceInfo;
};

}  // namespace NWPartnerProbe
