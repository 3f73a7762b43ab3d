#pragma once

// The event subscription (element "EventSubscribe", command id 68): the mask of event bits.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWEventNotice {

class CPacketEventSubscribe : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandEventSubscribe;

  CPacketEventSubscribe() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "EventSubscribe";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwEventType = 0;
};

}  // namespace NWEventNotice
