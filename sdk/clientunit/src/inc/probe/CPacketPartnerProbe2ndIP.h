#pragma once

// The second-IP probe's datagrams: the request (command 0x0201, no body), a device's reply
// (0x0202, its 62-byte second-IP record) and the set (0x0203, the target's hardware address and
// the record: 68 bytes, while the header says 70, which devices expect).

#include <cstdint>

#include "CPacketPartnerProbeRequestConfig.h"
#include "CPacketProbe2ndIPInfo.h"
#include "CPartnerProbeDatagram.h"
#include "IBinaryPacketBase.h"

namespace NWPartnerProbe {

class CPacketPartnerProbe2ndIPRequestConfig : public CPacketPartnerProbeRequestConfig {
 public:
  CPacketPartnerProbe2ndIPRequestConfig()
      : CPacketPartnerProbeRequestConfig(CPartnerProbeDatagram::e2ndIPRequestConfig) {}
};

class CPacketPartnerProbe2ndIPReplyConfig : public NWCommunicationEngine::IBinaryPacketBase {
 public:
  CPacketPartnerProbe2ndIPReplyConfig()
      : IBinaryPacketBase(CPartnerProbeDatagram::e2ndIPReplyConfig) {}

  int Serialize(SerializeObject::CSerializeBinary& binary) override {
    return m_cInfo.Serialize(binary);
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = CPartnerProbeDatagram::k2ndIPInfoSize;
    return 0;
  }

  CPacketProbe2ndIPInfo m_cInfo;
};

class CPacketPartnerProbe2ndIPSetConfig : public NWCommunicationEngine::IBinaryPacketBase {
 public:
  CPacketPartnerProbe2ndIPSetConfig() : IBinaryPacketBase(CPartnerProbeDatagram::e2ndIPSetConfig) {}

  int Serialize(SerializeObject::CSerializeBinary& binary) override {
    binary & m_abyTargetMac;
    return m_cInfo.Serialize(binary);
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = CPartnerProbeDatagram::k2ndIPSetNominalSize;
    return 0;
  }

  uint8_t m_abyTargetMac[CPartnerProbeDatagram::kMacSize] = {};
  CPacketProbe2ndIPInfo m_cInfo;
};

}  // namespace NWPartnerProbe
