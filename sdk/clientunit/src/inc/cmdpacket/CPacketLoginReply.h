#pragma once

// The device's login answer (element "UserLoginReply", command id 25): the verdict "CmdReply" (0
// accepted, 21 to 28 the refusals), the device's media, RTP and command ports, the proof
// "LoginFlagClient" (the challenge's random value plus one), then one child element per feature
// with the device's version of it. A feature the device does not list reads 0.0.0.

#include <cstdint>

#include "CFuncInfo.h"
#include "FunctionManager.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace CmdPacket {

class CPacketLoginReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandUserLoginReply;
  static constexpr uint32_t kFeatureCount = ApplicationLayer::FunctionManager::kFeatureCount;

  CPacketLoginReply();

  // The attributes, then the features that have a name (the unnamed entries have no element).
  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "UserLoginReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = 0xFFFFFFFF;
  uint32_t m_dwTcpPort = 0xFFFFFFFF;
  uint32_t m_dwRtpPort = 0xFFFFFFFF;
  uint32_t m_dwCmdPort = 0xFFFFFFFF;
  uint32_t m_dwLoginFlagClient = 0;
  CFuncInfo m_aFuncInfo[kFeatureCount];
};

}  // namespace CmdPacket
