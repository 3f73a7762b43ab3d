#pragma once

// Whether a user account is enabled.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketUserEnable : public TCfgElement<CPacketUserEnable, UserEnableStruct> {
 public:
  static constexpr const char* kElementName = "UserEnable";

  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("Enable", m_record.Enable); }
};

}  // namespace CmdPacket
