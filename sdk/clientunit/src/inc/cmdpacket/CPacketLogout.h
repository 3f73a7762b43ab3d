/*
 * Sends a bare command: the id given to the base class and the caption are all this packet holds.
 */
#pragma once

// The logout request (element "Logout", command id 28); no attributes.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace CmdPacket {

class CPacketLogout : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandLogout;

  CPacketLogout() : IPacketBase(kCommandID) {}

  // With nothing to carry, the XML object is left untouched and the call reports 0.
  int Serialize(SerializeObject::CSerializeXML&) override { return 0; }
  int GetCaption(const char*& pszCaption) const override {
    // A string literal, so the caller must not free it.
    pszCaption = "Logout";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }
};

}  // namespace CmdPacket
