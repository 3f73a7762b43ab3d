#pragma once

// The edition check answer (element "CPacketEditionCheckReply", command id 117): "CmdReply"
// and "Version". No request of the library asks for it; it is known so that it decodes.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace CmdPacket {

class CPacketEditionCheckReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandEditionCheckReply;
  // The verdict of an answer that carries none: not "accepted".
  static constexpr uint32_t kNoReply = 32;

  CPacketEditionCheckReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "CPacketEditionCheckReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = kNoReply;
  uint32_t m_dwVersion = 0xFFFFFFFF;
};

using CPacketEditionCheckReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace CmdPacket
