#pragma once

// One system exception (named by its array entry): enable, check time and the linkage.

#include "CPacketHandleException.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketSystemException : public TCfgElement<CPacketSystemException, SystemExceptionStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Enable", m_record.Enable).Bind("CheckTime", m_record.CheckTime);
  }

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketHandleException>(m_record.HandleException);
  }
};

}  // namespace CmdPacket
