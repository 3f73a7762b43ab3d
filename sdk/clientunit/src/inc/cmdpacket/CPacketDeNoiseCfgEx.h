#pragma once

// The extended noise reduction: two attributes and its own "DeNosieCfg"; valid only when both
// attributes and the child were read.

#include "CPacketDeNosieCfg.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDeNoiseCfgEx : public TCfgElement<CPacketDeNoiseCfgEx, DeNoiseCfgExStruct> {
 public:
  static constexpr const char* kElementName = "DeNoiseCfgEx";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("EdgeSensitivity", m_record.EdgeSensitivity)
        .Bind("EdgeStrength", m_record.EdgeStrength);
  }
  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketDeNosieCfg>(m_record.DeNosieCfg);
  }
  bool IsDecodedValid(const CCfgAttributeList& attributes, const CCfgChildList& children) const {
    return attributes.IsComplete() && children.AllFound();
  }
};

}  // namespace CmdPacket
