#pragma once

// A scene template's white balance: "WorkMode", then the six red and the six blue gains as the
// attributes RedGain_0 ... of the element "RedGain" and BlueGain_0 ... of "BlueGain". Valid only
// when the mode and both gain elements were read.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketWhiteBalanceCfg : public TCfgElement<CPacketWhiteBalanceCfg, WhiteBalanceCfgStruct> {
 public:
  static constexpr const char* kElementName = "WhiteBalanceCfg";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("WorkMode", m_record.WorkMode);
  }
  void BindChildren(CCfgChildList& children) {
    children.Numbers("RedGain", m_record.RedGain).Numbers("BlueGain", m_record.BlueGain);
  }
  bool IsDecodedValid(const CCfgAttributeList& attributes, const CCfgChildList& children) const {
    return attributes.IsComplete() && children.AllFound();
  }
};

}  // namespace CmdPacket
