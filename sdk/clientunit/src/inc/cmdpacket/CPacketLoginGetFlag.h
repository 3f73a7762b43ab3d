#pragma once

// The request for the device's login challenge (element "LoginGetFlag", command id 26); no
// attributes.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace CmdPacket {

class CPacketLoginGetFlag : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandLoginGetFlag;

  CPacketLoginGetFlag() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML&) override { return 0; }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "LoginGetFlag";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }
};

}  // namespace CmdPacket
