#pragma once

// The recording stream of 16 channels, the attributes Stream_0 to Stream_15 of the element
// "Stream"; valid when the device sent that element.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketRecordStream : public TCfgElement<CPacketRecordStream, RecordStreamStruct> {
 public:
  static constexpr const char* kElementName = "RecordStream";

  void BindChildren(CCfgChildList& children) { children.Numbers("Stream", m_record.Stream); }
};

}  // namespace CmdPacket
