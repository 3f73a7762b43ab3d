#pragma once

// The codec resource distribution of the device function switches: the mode and the channel
// mask, in the device's codes.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketVdResMode : public TCfgElement<CPacketVdResMode, VdResModeStruct> {
 public:
  static constexpr const char* kElementName = "VdResMode";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Mode", m_record.Mode).Bind("ChannelMask", m_record.ChannelMask);
  }
};

}  // namespace CmdPacket
