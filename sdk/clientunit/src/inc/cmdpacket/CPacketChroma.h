#pragma once

// The colour settings of one channel by time segment (named by its array entry): the array
// "ChromaSec" of 24 segments; valid when the device sent the array's element.

#include "CPacketChromaSec.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketChroma : public TCfgElement<CPacketChroma, ChromaStruct> {
 public:
  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketChromaSec>("ChromaSec", m_record.ChromaSec);
  }
};

}  // namespace CmdPacket
