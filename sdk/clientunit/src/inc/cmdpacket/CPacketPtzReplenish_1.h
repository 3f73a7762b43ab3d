#pragma once

// The supplementary functions of 16 channels (part 2 of the block); valid when the device sent
// the array's element.

#include "CPacketPtzReplenishContent_1.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPtzReplenish_1 : public TCfgElement<CPacketPtzReplenish_1, PtzReplenishStruct> {
 public:
  static constexpr const char* kElementName = "PtzReplenish_1";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketPtzReplenishContent_1>("Content1", m_record.Content1);
  }
};

}  // namespace CmdPacket
