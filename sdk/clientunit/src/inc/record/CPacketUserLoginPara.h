#pragma once

// The login of another device (element "UserLoginPara"), inside the requests that reach a device
// through the one queried: its address, command port, user name and password. The last 16 bytes
// of the caller's login record are held and copied but never sent. The password is never logged.

#include <cstdint>

#include "CSerializeXML.h"
#include "IPacketBase.h"

namespace NWRemoteCommand {

class CPacketUserLoginPara : public NWCommunicationEngine::IPacketBase {
 public:
  // Embedded: it never travels as a message of its own.
  CPacketUserLoginPara() : IPacketBase(0) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("CommandPort", m_dwCommandPort);
    xml.Attribute("ServerIP", m_acServerIP);
    xml.Attribute("UName", m_acUName);
    xml.Attribute("UPass", m_acUPass);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "UserLoginPara";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCommandPort = 0;
  char m_acServerIP[256] = {};
  char m_acUName[32] = {};
  char m_acUPass[32] = {};
  uint8_t m_abyReserved[16] = {};
};

}  // namespace NWRemoteCommand
