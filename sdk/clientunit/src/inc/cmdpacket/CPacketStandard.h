#pragma once

// The video standards of the inputs and outputs, in the device's codes.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketStandard : public TCfgElement<CPacketStandard, StandardStruct> {
 public:
  static constexpr const char* kElementName = "Standard";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("VideoInStandard", m_record.VideoInStandard)
        .Bind("VideoOutStandard", m_record.VideoOutStandard);
  }
};

}  // namespace CmdPacket
