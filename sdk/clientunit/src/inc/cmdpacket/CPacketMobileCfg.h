#pragma once

// The mobile-client settings: one child "TideMobile"; valid when the device sent it.

#include "CPacketTideMobile.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketMobileCfg : public TCfgElement<CPacketMobileCfg, MobileCfgStruct> {
 public:
  static constexpr const char* kElementName = "MobileCfg";

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketTideMobile>(m_record.TideMobile);
  }
};

}  // namespace CmdPacket
