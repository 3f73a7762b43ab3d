#pragma once

// A work mode (named by the container, usually "WorkMode").

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketWorkMode : public TCfgElement<CPacketWorkMode, WorkModeStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("WorkMode", m_record.WorkMode);
  }
};

}  // namespace CmdPacket
