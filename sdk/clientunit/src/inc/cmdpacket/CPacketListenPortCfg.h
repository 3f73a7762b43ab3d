/*
 * Maps the three port fields of ListenPortCfgStruct to XML attributes as one child of the "NetCfg"
 * block.
 */
#pragma once

// The command, media and RTP listening ports.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketListenPortCfg : public TCfgElement<CPacketListenPortCfg, ListenPortCfgStruct> {
 public:
  // CPacketNetCfg binds this child without passing a name, so the element name has to come from
  // here.
  static constexpr const char* kElementName = "ListenPortCfg";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("LocalCmdPort", m_record.LocalCmdPort)
        .Bind("LocalMediaPort", m_record.LocalMediaPort)
        .Bind("LocalRTPPort", m_record.LocalRTPPort);
  }
};

}  // namespace CmdPacket
