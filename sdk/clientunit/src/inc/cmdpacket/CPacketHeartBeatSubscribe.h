#pragma once

// The heartbeat subscription (element "HeartBeatSubscribe", command id 74): the interval.
// Known to the packet tables; no operation of the library sends it.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWHeartBeat {

class CPacketHeartBeatSubscribe : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHeartBeatSubscribe;

  CPacketHeartBeatSubscribe() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HeartBeatSubscribe";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwInterval = 0;
};

}  // namespace NWHeartBeat
