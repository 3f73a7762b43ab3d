#pragma once

// The users logged in to the device: the array "UserOnlineArrary" (so spelled) of 16; valid when
// the device sent the array's element.

#include "CPacketUserOnline.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketUserOnlineCfg : public TCfgElement<CPacketUserOnlineCfg, UserOnlineCfgStruct> {
 public:
  static constexpr const char* kElementName = "UserOnlineCfg";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketUserOnline>("UserOnlineArrary", m_record.UserOnline);
  }
};

}  // namespace CmdPacket
