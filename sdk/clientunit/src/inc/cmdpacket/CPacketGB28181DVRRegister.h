#pragma once

// A recorder's SIP registration with a GB28181 platform, named by its container
// ("GB28181DVRRegister" in the block, "Register" as part 1). The password travels as the protocol
// carries it and is never logged.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketGB28181DVRRegister
    : public TCfgElement<CPacketGB28181DVRRegister, GB28181DVRRegisterStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("ServerID", m_record.ServerID)
        .Bind("Username", m_record.Username)
        .Bind("Password", m_record.Password)
        .Bind("Domain", m_record.Domain)
        .Bind("HeartBeats", m_record.HeartBeats)
        .Bind("RTPPort", m_record.RTPPort)
        .Bind("SIPPort", m_record.SIPPort);
  }
};

}  // namespace CmdPacket
