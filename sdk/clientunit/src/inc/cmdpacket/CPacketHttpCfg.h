#pragma once

// The HTTP port. The record's word before the port is not carried in the XML: a decode
// clears it, a copy takes it along.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketHttpCfg : public TCfgElement<CPacketHttpCfg, HttpCfgStruct> {
 public:
  static constexpr const char* kElementName = "HttpCfg";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("HttpPort", m_record.HttpPort);
  }
};

}  // namespace CmdPacket
