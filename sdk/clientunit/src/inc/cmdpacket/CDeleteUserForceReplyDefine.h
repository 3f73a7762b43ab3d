#pragma once

// The answer to a forced logout (element "DeleteUserForceReply", command id 174).

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace CmdPacket {

class CDeleteUserForceReplyDefine : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandDeleteUserForceReply;

  CDeleteUserForceReplyDefine() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "DeleteUserForceReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwReserver = 0;
};

using CDeleteUserForceReplyDefineProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace CmdPacket
