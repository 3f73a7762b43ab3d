#pragma once

// Command 258: a device's discovery reply, its 96-byte device information, and in an extended
// reply (the second build's devices) 114 bytes more. A plain reply's body is 96 bytes; decoding
// reads the extension from what the body holds beyond them.

#include "CPacketProbeDeviceInfo.h"
#include "CPacketProbeExtension.h"
#include "CPartnerProbeDatagram.h"
#include "IBinaryPacketBase.h"

namespace NWPartnerProbe {

class CPacketPartnerProbeReplyConfig : public NWCommunicationEngine::IBinaryPacketBase {
 public:
  CPacketPartnerProbeReplyConfig() : IBinaryPacketBase(CPartnerProbeDatagram::eReplyConfig) {}

  int Serialize(SerializeObject::CSerializeBinary& binary) override {
    if (int nResult = m_cDeviceInfo.Serialize(binary)) return nResult;
    if (binary.GetMode() == SerializeObject::CSerializeBinary::eModeEncode && !m_bExtended)
      return 0;
    return m_cExtension.Serialize(binary);
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = m_bExtended ? CPartnerProbeDatagram::kExDeviceInfoSize
                         : CPartnerProbeDatagram::kDeviceInfoSize;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IBinaryPacketBase* pOther) const override {
    auto* pTarget = dynamic_cast<CPacketPartnerProbeReplyConfig*>(pOther);
    if (pTarget == nullptr) return IBinaryPacketBase::CopyTo(pOther);
    if (pTarget != this) *pTarget = *this;
    return 0;
  }

  // The extended record of the reply (its last two bytes zero).
  DeviceProbeExInfo Record() const;

  CPacketProbeDeviceInfo m_cDeviceInfo;
  CPacketProbeExtension m_cExtension;
  // Encoding only: whether the extension is sent.
  bool m_bExtended = false;
};

}  // namespace NWPartnerProbe
