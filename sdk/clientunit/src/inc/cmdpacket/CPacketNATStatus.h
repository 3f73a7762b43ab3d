#pragma once

// The Vedo platform's NAT state. Its record's first word is the element's valid flag, which the
// caller of a set puts into the flag as well.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketNATStatus : public TCfgElement<CPacketNATStatus, NATStatusStruct> {
 public:
  static constexpr const char* kElementName = "NATStatus";

  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("NAT", m_record.NAT); }
};

}  // namespace CmdPacket
