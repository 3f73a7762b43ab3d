#pragma once

// The Quorra time block "QuorraTime" (main command 406/407, whole block only): one time mode.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketQuorraTime : public TCfgElement<CPacketQuorraTime, QuorraTimeStruct> {
 public:
  static constexpr const char* kElementName = "QuorraTime";

  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("nMode", m_record.nMode); }
};

}  // namespace CmdPacket
