#pragma once

// The device's heartbeat (element "HeartBeatNotice", command id 78): a word and a message text.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWHeartBeat {

class CPacketHeartBeatNotice : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHeartBeatNotice;

  CPacketHeartBeatNotice() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HeartBeatNotice";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwUserData = 0;
  char m_acHeartBeatMessage[1024] = {};
};

}  // namespace NWHeartBeat
