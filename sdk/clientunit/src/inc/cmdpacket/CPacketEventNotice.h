#pragma once

// A device's event notice (element "EventNotice", command id 72): the event value, three
// parameters and a message text that the library does not pass on.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWEventNotice {

class CPacketEventNotice : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandEventNotice;

  CPacketEventNotice() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "EventNotice";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwEventType = 0;
  uint32_t m_dwParam1 = 0;
  uint32_t m_dwParam2 = 0;
  uint32_t m_dwParam3 = 0;
  char m_acEventMessage[1024] = {};
};

}  // namespace NWEventNotice
