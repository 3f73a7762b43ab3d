#pragma once

// One white-listed client address (named by its array entry), in the device's byte order.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketWhiteIP : public TCfgElement<CPacketWhiteIP, WhiteIPStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("dwWhiteIP", m_record.dwWhiteIP);
  }
};

}  // namespace CmdPacket
