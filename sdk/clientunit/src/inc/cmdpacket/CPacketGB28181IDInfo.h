#pragma once

// One GB28181 identifier (a 20-digit decimal text in "ID"), named by its container. It starts
// valid, so that an identifier is written even when nothing was read into it.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketGB28181IDInfo : public TCfgElement<CPacketGB28181IDInfo, GB28181IDInfoStruct> {
 public:
  void SetDefaults() { m_record.Valid = 1; }
  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("ID", m_record.sID); }
};

}  // namespace CmdPacket
