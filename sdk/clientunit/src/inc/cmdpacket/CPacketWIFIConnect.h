#pragma once

// The wireless connection: its six attributes, then "WIFIKeyCfg", which is decoded whether or not
// the attributes were complete.

#include "CPacketWIFIKeyCfg.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketWIFIConnect : public TCfgElement<CPacketWIFIConnect, WIFIConnectStruct> {
 public:
  static constexpr const char* kElementName = "WIFIConnect";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Connect", m_record.Connect)
        .Bind("SSID", m_record.SSID)
        .Bind("MacAddress", m_record.MacAddress)
        .Bind("NetworkType", m_record.NetworkType)
        .Bind("AuthMode", m_record.AuthMode)
        .Bind("EncrypType", m_record.EncrypType);
  }
  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketWIFIKeyCfg>(m_record.WIFIKeyCfg);
  }
};

}  // namespace CmdPacket
