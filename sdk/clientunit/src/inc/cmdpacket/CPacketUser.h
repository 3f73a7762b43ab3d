#pragma once

// One user account, named by its array entry or by a part of the user block ("UserInfoRight",
// "CreateUser", "RemoveUser"): the name, then the rights, the information and the enable, decoded
// whether or not the name was.

#include "CPacketUserEnable.h"
#include "CPacketUserInfo.h"
#include "CPacketUserRight.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketUser : public TCfgElement<CPacketUser, UserStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("UserName", m_record.UserName);
  }

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketUserRight>(m_record.UserRight)
        .Element<CPacketUserInfo>(m_record.UserInfo)
        .Element<CPacketUserEnable>(m_record.UserEnable);
  }
};

}  // namespace CmdPacket
