#pragma once

// The video-loss alarm of one channel (named by its array entry): "Enable" (-1 when not sent),
// the linkage and the schedule "VILostTime", both decoded whether or not "Enable" was.

#include "CPacketHandleException.h"
#include "CPacketTimeSchedule.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketVILost : public TCfgElement<CPacketVILost, VILostStruct> {
 public:
  void SetDefaults() { m_record.Enable = -1; }

  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("Enable", m_record.Enable); }

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketHandleException>(m_record.HandleException)
        .Element<CPacketTimeSchedule>("VILostTime", m_record.VILostTime);
  }
};

}  // namespace CmdPacket
