#pragma once

// The device's login challenge (element "LoginGetFlagReply", command id 27): "LoginFlag" and
// "Ret" (28: the device's private service is not started), both -1 until decoded.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace CmdPacket {

class CPacketLoginGetFlagReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandLoginGetFlagReply;

  CPacketLoginGetFlagReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "LoginGetFlagReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwLoginFlag = 0xFFFFFFFF;
  uint32_t m_dwRet = 0xFFFFFFFF;
};

using CPacketLoginGetFlagReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace CmdPacket
