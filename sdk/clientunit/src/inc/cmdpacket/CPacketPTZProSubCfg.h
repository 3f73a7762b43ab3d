#pragma once

// One channel's protocol list (named by its array entry): the count, then the list "PTZProtocol"
// of 512 entries, decoded whether or not the count was and sent only with it. The count travels
// beside the list; entries beyond it are carried like the others.

#include "CPacketPTZPro.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPTZProSubCfg : public TCfgElement<CPacketPTZProSubCfg, PTZProCfgStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("PtzCount", m_record.PtzCount);
  }

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketPTZPro>("PTZProtocol", m_record.PTZPro);
  }
};

}  // namespace CmdPacket
