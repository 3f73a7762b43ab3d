#pragma once

// Daylight saving time: "EnableDST", "DSTBias", then the times "StartTime" and "EndTime", decoded
// whether or not the two values were and sent only with them.

#include "CPacketTime.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDST : public TCfgElement<CPacketDST, DSTStruct> {
 public:
  static constexpr const char* kElementName = "DST";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("EnableDST", m_record.EnableDST).Bind("DSTBias", m_record.DSTBias);
  }

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketTime>("StartTime", m_record.StartTime)
        .Element<CPacketTime>("EndTime", m_record.EndTime);
  }
};

}  // namespace CmdPacket
