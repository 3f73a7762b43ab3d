#pragma once

// One user logged in to the device, named by its array entry or "UserOnline": six attributes, the
// login time "LoginTime" and "Bitrate"; valid only when all of them were read. The numbers read
// 0xFFFFFFFF when not sent. What Remote, Connect and ProtocolID mean and the byte order of
// IPAddress are the device's.

#include "CPacketTime.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketUserOnline : public TCfgElement<CPacketUserOnline, UserOnlineStruct> {
 public:
  void SetDefaults() {
    m_record.Remote = -1;
    m_record.Connect = -1;
    m_record.UserID = 0xFFFFFFFF;
    m_record.ProtocolID = 0xFFFFFFFF;
    m_record.IPAddress = 0xFFFFFFFF;
    m_record.Bitrate = 0xFFFFFFFF;
  }

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Remote", m_record.Remote)
        .Bind("Connect", m_record.Connect)
        .Bind("UserID", m_record.UserID)
        .Bind("ProtocolID", m_record.ProtocolID)
        .Bind("UserName", m_record.UserName)
        .Bind("IPAddress", m_record.IPAddress)
        .Bind("Bitrate", m_record.Bitrate);
  }

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketTime>("LoginTime", m_record.LoginTime);
  }

  bool IsDecodedValid(const CCfgAttributeList& attributes, const CCfgChildList& children) const {
    return attributes.IsComplete() && children.AllFound();
  }
};

}  // namespace CmdPacket
