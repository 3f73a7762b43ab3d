#pragma once

// One automatic exposure metering window, an entry of a template's "AEWindow" array.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketAEWindowCfg : public TCfgElement<CPacketAEWindowCfg, AEWindowCfgStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Open", m_record.Open)
        .Bind("X", m_record.X)
        .Bind("Y", m_record.Y)
        .Bind("Width", m_record.Width)
        .Bind("Height", m_record.Height)
        .Bind("Weighting", m_record.Weighting);
  }
};

}  // namespace CmdPacket
