#pragma once

// One PTZ action (named by its array entry).

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPTZAction : public TCfgElement<CPacketPTZAction, PTZActionStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Useable", m_record.Useable)
        .Bind("Cycle", m_record.Cycle)
        .Bind("Action", m_record.Action)
        .Bind("Index", m_record.Index);
  }
};

}  // namespace CmdPacket
