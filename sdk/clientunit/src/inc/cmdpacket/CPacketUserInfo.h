#pragma once

// A user's information: "Password", "LimitMac", "LimitIP", "Email". The bound MAC address travels
// as six decimal numbers separated by single spaces, one per address byte, and is read back only
// when all four attributes were. The password is carried as the device sends and takes it and is
// never logged.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketUserInfo : public TCfgElement<CPacketUserInfo, UserInfoStruct> {
 public:
  static constexpr const char* kElementName = "UserInfo";

  int Serialize(SerializeObject::CSerializeXML& xml) override;

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Password", m_record.Password)
        .Bind("LimitMac", m_acLimitMacText)
        .Bind("LimitIP", m_record.LimitIP)
        .Bind("Email", m_record.Email);
  }

  // The address's text of this call.
  char m_acLimitMacText[30] = {};
};

}  // namespace CmdPacket
