#pragma once

// The on-screen display of one channel (named by its array entry): whether it shows, and
// the top-left corners of the time and of the channel name, carried unchanged.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketOSDCfg : public TCfgElement<CPacketOSDCfg, OSDCfgStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("ShowOsd", m_record.ShowOsd)
        .Bind("TimeTopLeftX", m_record.TimeTopLeftX)
        .Bind("TimeTopLeftY", m_record.TimeTopLeftY)
        .Bind("NameTopLeftX", m_record.NameTopLeftX)
        .Bind("NameTopLeftY", m_record.NameTopLeftY);
  }
};

}  // namespace CmdPacket
