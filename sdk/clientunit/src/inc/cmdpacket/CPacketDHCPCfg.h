#pragma once

// The DHCP switch ("DHCPCfg", "WIFIDHCPCfg": named by the container).

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDHCPCfg : public TCfgElement<CPacketDHCPCfg, DHCPCfgStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("DhcpEnable", m_record.DhcpEnable);
  }
};

}  // namespace CmdPacket
