#pragma once

// Mirrow's source devices "SourceDevInfoCfg": the first build's block, whose login items
// "UserLoginInfo" have no "ProtocolType" (one that a device sends anyway is not read).

#include "MirrowConfig.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketUserLoginInfoMirrow : public TCfgElement<CPacketUserLoginInfoMirrow, MirrowUserLoginInfoStruct> {
 public:
  static constexpr const char* kElementName = "UserLoginInfo";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("ServerIP", m_record.ServerIP)
        .Bind("CommandPort", m_record.CommandPort)
        .Bind("UName", m_record.UName)
        .Bind("UPass", m_record.UPass);
  }
};

class CPacketSourceDevInfoMirrow : public TCfgElement<CPacketSourceDevInfoMirrow, MirrowSourceDevInfoStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Enable", m_record.Enable).Bind("VideoInNumber", m_record.VideoInNumber);
  }
  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketUserLoginInfoMirrow>(m_record.UserLoginInfo);
  }
};

class CPacketSourceDevInfoCfgMirrow
    : public TCfgElement<CPacketSourceDevInfoCfgMirrow, MirrowSourceDevInfoCfgStruct> {
 public:
  static constexpr const char* kElementName = "SourceDevInfoCfg";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketSourceDevInfoMirrow>("SourceDevInfo", m_record.SourceDevInfo);
  }
};

}  // namespace CmdPacket
