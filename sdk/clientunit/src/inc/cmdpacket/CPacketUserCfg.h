#pragma once

// The user block "UserCfg" (main command 121/122): the work mode, 16 users, the users logged
// in, the white list of 10 addresses and its switch; valid when at least one child was found.

#include "CPacketUser.h"
#include "CPacketUserOnlineCfg.h"
#include "CPacketWhiteIP.h"
#include "CPacketWhiteIPEnable.h"
#include "CPacketWorkMode.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketUserCfg : public TCfgElement<CPacketUserCfg, UserCfgStruct> {
 public:
  static constexpr const char* kElementName = "UserCfg";

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketWorkMode>("WorkMode", m_record.WorkMode)
        .Array<CPacketUser>("UserArray", m_record.User)
        .Element<CPacketUserOnlineCfg>(m_record.UserOnlineCfg)
        .Array<CPacketWhiteIP>("WhiteIP", m_record.WhiteIP)
        .Element<CPacketWhiteIPEnable>(m_record.WhiteIPEnable);
  }
};

}  // namespace CmdPacket
