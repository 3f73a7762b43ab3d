#pragma once

// The DHCP state ("DHCPState", "WIFIDHCPState": named by the container).

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDHCPState : public TCfgElement<CPacketDHCPState, DHCPStateStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("DhcpState", m_record.DhcpState);
  }
};

}  // namespace CmdPacket
