#pragma once

// The mode of one channel (named by its array entry); -1 when the device did not send it.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketMode : public TCfgElement<CPacketMode, ModeStruct> {
 public:
  void SetDefaults() { m_record.nMode = -1; }

  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("nMode", m_record.nMode); }
};

}  // namespace CmdPacket
