#pragma once

// The per-channel protocol lists "PTZProChCfg" (assist 0x1): the array "PTZProtocolCh" of 16
// lists, 8,192 entries in all. Valid whenever its element was found, also without children.

#include "CPacketPTZProSubCfg.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPTZProChCfg : public TCfgElement<CPacketPTZProChCfg, PTZProChCfgStruct> {
 public:
  static constexpr const char* kElementName = "PTZProChCfg";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketPTZProSubCfg>("PTZProtocolCh", m_record.PTZProtocolCh);
  }

  bool IsDecodedValid(const CCfgAttributeList&, const CCfgChildList&) const { return true; }
};

}  // namespace CmdPacket
