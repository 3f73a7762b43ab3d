#pragma once

// One Quorra guard status (the device's, a channel's, an alarm input's or output's), named by its
// container.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketQuorraGuardStatu : public TCfgElement<CPacketQuorraGuardStatu, QuorraGuardStatuStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("status", m_record.status); }
};

}  // namespace CmdPacket
