#pragma once

// An interface's addresses ("NetEth", "WIFINetEth": named by the container).

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketNetEth : public TCfgElement<CPacketNetEth, NetEthStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("IPAddress", m_record.IPAddress)
        .Bind("SubnetMask", m_record.SubnetMask)
        .Bind("Gateway", m_record.Gateway)
        .Bind("MacAddress", m_record.MacAddress);
  }
};

}  // namespace CmdPacket
