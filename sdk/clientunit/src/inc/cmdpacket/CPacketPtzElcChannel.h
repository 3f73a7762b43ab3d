#pragma once

// One channel's camera module (named by its array entry); valid when "PtzElcSony" was found.

#include "CPacketPtzElcSony.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPtzElcChannel : public TCfgElement<CPacketPtzElcChannel, PtzElcChannelStruct> {
 public:
  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketPtzElcSony>(m_record.PtzElcSony);
  }
};

}  // namespace CmdPacket
