#pragma once

// How a recorder logs in to one source device. "UPass" is that device's password: the protocol
// carries it in the clear, so it travels between record and XML unchanged and nothing here ever
// logs it. The record's twelve reserved bytes are not in the XML.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketUserLoginInfo : public TCfgElement<CPacketUserLoginInfo, UserLoginInfoStruct> {
 public:
  static constexpr const char* kElementName = "UserLoginInfo";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("ServerIP", m_record.ServerIP)
        .Bind("CommandPort", m_record.CommandPort)
        .Bind("UName", m_record.UName)
        .Bind("UPass", m_record.UPass)
        .Bind("ProtocolType", m_record.ProtocolType);
  }
};

}  // namespace CmdPacket
