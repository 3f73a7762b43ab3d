/*
 * Maps the link's state, address, mask and gateway to XML attributes, bound by CPacketNetCfg right
 * after "NetEth"; the enable switch, user name and password belong to CPacketPPPoECfg.
 */
#pragma once

// The PPPoE link's state and addresses.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPPPoEIF : public TCfgElement<CPacketPPPoEIF, PPPoEIFStruct> {
 public:
  static constexpr const char* kElementName = "PPPoEIF";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("PPPoEState", m_record.PPPoEState)
        .Bind("PPPoEIP", m_record.PPPoEIP)
        .Bind("PPPoESubnetMask", m_record.PPPoESubnetMask)
        .Bind("PPPoEGateway", m_record.PPPoEGateway);
  }
};

}  // namespace CmdPacket
