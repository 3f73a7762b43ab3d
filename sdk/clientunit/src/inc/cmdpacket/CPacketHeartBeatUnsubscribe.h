#pragma once

// The heartbeat cancellation (element "HeartBeatUnsubscribe", command id 76). Known to the
// packet tables; no operation of the library sends it.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWHeartBeat {

class CPacketHeartBeatUnsubscribe : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHeartBeatUnsubscribe;

  CPacketHeartBeatUnsubscribe() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HeartBeatUnsubscribe";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwUserData = 0;
};

}  // namespace NWHeartBeat
