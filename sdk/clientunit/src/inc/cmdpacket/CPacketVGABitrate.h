#pragma once

// The bit rate of one VGA output (named by its array entry).

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketVGABitrate : public TCfgElement<CPacketVGABitrate, VGABitrateStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Bitrate", m_record.Bitrate);
  }
};

}  // namespace CmdPacket
