#pragma once

// The PPPoE account. The XML carries the password before the user name, the record
// the other way round. The password is passed through unchanged and never logged.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPPPoECfg : public TCfgElement<CPacketPPPoECfg, PPPoECfgStruct> {
 public:
  static constexpr const char* kElementName = "PPPoECfg";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("PPPoEEnable", m_record.PPPoEEnable)
        .Bind("PPPoEPassword", m_record.PPPoEPassword)
        .Bind("PPPoEUser", m_record.PPPoEUser);
  }
};

}  // namespace CmdPacket
