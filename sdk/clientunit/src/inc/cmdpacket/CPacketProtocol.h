#pragma once

// The protocol block "Protocol" (main command 137/138, whole block only): the device's protocol
// code in "ProtocolName", a number despite its name.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketProtocol : public TCfgElement<CPacketProtocol, ProtocolStruct> {
 public:
  static constexpr const char* kElementName = "Protocol";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("ProtocolName", m_record.ProtocolName);
  }
};

}  // namespace CmdPacket
