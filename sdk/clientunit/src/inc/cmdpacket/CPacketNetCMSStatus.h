#pragma once

// The registration state with the management server.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketNetCMSStatus : public TCfgElement<CPacketNetCMSStatus, NetNMSStatusStruct> {
 public:
  static constexpr const char* kElementName = "NetNMSStatus";

  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("State", m_record.State); }
};

}  // namespace CmdPacket
