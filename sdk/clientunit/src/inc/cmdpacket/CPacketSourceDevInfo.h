#pragma once

// One source device, an entry of the "SourceDevInfo" array: two attributes, then
// "UserLoginInfo", which is decoded whether or not the attributes were complete. The record's
// last twelve bytes are neither read nor written.

#include "CPacketUserLoginInfo.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketSourceDevInfo : public TCfgElement<CPacketSourceDevInfo, SourceDevInfoStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Enable", m_record.Enable).Bind("VideoInNumber", m_record.VideoInNumber);
  }
  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketUserLoginInfo>(m_record.UserLoginInfo);
  }
};

}  // namespace CmdPacket
