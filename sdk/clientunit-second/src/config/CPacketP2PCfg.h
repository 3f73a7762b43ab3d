#pragma once

// The P2P switch "P2PConfig": "Enable", then the child "Reserve" with eight words as attributes
// "Reserve_0" to "Reserve_7". Valid when "Enable" was read and "Reserve" was found.

#include "MirrowConfig.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketP2PCfg : public TCfgElement<CPacketP2PCfg, P2PCfgStruct> {
 public:
  static constexpr const char* kElementName = "P2PConfig";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Enable", m_record.Enable);
  }
  void BindChildren(CCfgChildList& children) { children.Numbers("Reserve", m_record.Reserve); }
  bool IsDecodedValid(const CCfgAttributeList& attributes, const CCfgChildList& children) const {
    return attributes.IsComplete() && children.AllFound();
  }
};

}  // namespace CmdPacket
