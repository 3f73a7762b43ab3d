#pragma once

// A user's rights: three lists of 32 values, each the attributes <list>_0 to <list>_31 of its own
// element, read in the order channel, local, remote and up to the first list the device did not
// send; valid only when all three were read. The record holds the lists in the order local,
// remote, channel. What each index means is the device's.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketUserRight : public TCfgElement<CPacketUserRight, UserRightStruct> {
 public:
  static constexpr const char* kElementName = "UserRight";

  void BindChildren(CCfgChildList& children) {
    children.Numbers("ChannelRightArray", m_record.ChannelRight);
    if (!children.AllFound()) return;
    children.Numbers("LocalRightArray", m_record.LocalRight);
    if (!children.AllFound()) return;
    children.Numbers("RemoteRightArray", m_record.RemoteRight);
  }

  bool IsDecodedValid(const CCfgAttributeList&, const CCfgChildList& children) const {
    return children.AllFound();
  }
};

}  // namespace CmdPacket
