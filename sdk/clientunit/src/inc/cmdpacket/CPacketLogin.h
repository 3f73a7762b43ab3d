#pragma once

// The login request (element "UserLogin", command id 24): the user name, the address and MAC text
// of the connection's local end, and the enciphered challenge "LoginFlag" (32 hexadecimal
// characters; never logged).

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace CmdPacket {

class CPacketLogin : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandUserLogin;

  CPacketLogin() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "UserLogin";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  char m_acUserName[32] = {};
  char m_acUserIP[16] = {};
  char m_acUserMAC[18] = {};
  char m_acLoginFlag[512] = {};
};

}  // namespace CmdPacket
