#pragma once

// The recording control state of 16 channels, the attributes CtlState_0 to CtlState_15 of the
// element "CtlState"; valid when the device sent that element.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketRecordCtlState : public TCfgElement<CPacketRecordCtlState, RecordCtlStateStruct> {
 public:
  static constexpr const char* kElementName = "RecordCtlState";

  void BindChildren(CCfgChildList& children) { children.Numbers("CtlState", m_record.CtlState); }
};

}  // namespace CmdPacket
