#pragma once

// The wireless keys: the default key's number, then the five keys "Key1" to "Key4" and "Key",
// which are decoded whether or not the number was read. Keys are never logged.

#include "CPacketWIFIKey.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketWIFIKeyCfg : public TCfgElement<CPacketWIFIKeyCfg, WIFIKeyCfgStruct> {
 public:
  static constexpr const char* kElementName = "WIFIKeyCfg";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("DefKeyID", m_record.DefKeyID);
  }
  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketWIFIKey>("Key1", m_record.Key1)
        .Element<CPacketWIFIKey>("Key2", m_record.Key2)
        .Element<CPacketWIFIKey>("Key3", m_record.Key3)
        .Element<CPacketWIFIKey>("Key4", m_record.Key4)
        .Element<CPacketWIFIKey>("Key", m_record.Key);
  }
};

}  // namespace CmdPacket
