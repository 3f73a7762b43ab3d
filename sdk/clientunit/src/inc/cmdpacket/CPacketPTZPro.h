#pragma once

// One PTZ protocol (named by its list entry): its system number, whether it is usable, and its
// name; the record holds Useable before System.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPTZPro : public TCfgElement<CPacketPTZPro, PTZProStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("System", m_record.System)
        .Bind("Useable", m_record.Useable)
        .Bind("PTZName", m_record.PTZName);
  }
};

}  // namespace CmdPacket
