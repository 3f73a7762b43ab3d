#pragma once

// The logout answer (element "LogoutReply", command id 29): "CmdReply" (8-bit, 0 accepted).

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace CmdPacket {

class CPacketLogoutReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandLogoutReply;
  // The verdict of an answer that carries none: not "accepted".
  static constexpr uint32_t kNoReply = 32;

  CPacketLogoutReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "LogoutReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint8_t m_byCmdReply = kNoReply;
};

using CPacketLogoutReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace CmdPacket
