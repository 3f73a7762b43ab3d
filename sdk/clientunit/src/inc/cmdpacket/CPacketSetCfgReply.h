#pragma once

// The set reply (element "SetCfgReply", command id 13): the device's verdict "ReplyMsg" (0
// accepted) and "Version".

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace CmdPacket {

class CPacketSetCfgReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandSetCfgReply;
  // The verdict of a reply that carries none: not "accepted".
  static constexpr uint32_t kNoVerdict = 32;

  CPacketSetCfgReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "SetCfgReply";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 8;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // A reply without "ReplyMsg" must not read as accepted.
  uint32_t m_dwReplyMsg = kNoVerdict;
  uint32_t m_dwVersion = 0xFFFFFFFF;
};

using CPacketSetCfgReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace CmdPacket
