/*
 * Carries one 32-bit event mask under its own command id, with the caption and copying that the
 * packet base asks for.
 */
#pragma once

// The cancellation of event bits (element "EventUnsubscribe", command id 70).

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWEventNotice {

class CPacketEventUnsubscribe : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandEventUnsubscribe;

  CPacketEventUnsubscribe() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "EventUnsubscribe";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Starts at 0, a mask with no event bit set, until the sender fills it in.
  uint32_t m_dwEventType = 0;
};

}  // namespace NWEventNotice
