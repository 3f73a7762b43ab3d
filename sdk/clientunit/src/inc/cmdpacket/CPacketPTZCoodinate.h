#pragma once

// One PTZ position (part 5 of the decoder block): the element carries the class's own name,
// "CPacketPTZCoodinate". The coordinates and the zoom multiple are floats in decimal text.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPTZCoodinate : public TCfgElement<CPacketPTZCoodinate, PTZCoodinateStruct> {
 public:
  static constexpr const char* kElementName = "CPacketPTZCoodinate";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("H_coordinate", m_record.H_coordinate)
        .Bind("V_coordinate", m_record.V_coordinate)
        .Bind("multiplecoord", m_record.multiplecoord)
        .Bind("Orientation", m_record.Orientation);
  }
};

}  // namespace CmdPacket
