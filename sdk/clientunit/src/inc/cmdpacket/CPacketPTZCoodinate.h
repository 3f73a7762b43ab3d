#pragma once

// One pan-tilt-zoom position (part 5 of the decoder and PTZ extension block): element
// "CPacketPTZCoodinate", the class's own name whatever caption it is given. The coordinates and
// the zoom multiple are floats, six decimals in the XML; the record carries them bit for bit.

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
