#pragma once

// The auxiliary stream of a channel. "Enalbe" so spelled on the wire.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketAuxCompressInfo : public TCfgElement<CPacketAuxCompressInfo, AuxCompressInfoStruct> {
 public:
  static constexpr const char* kElementName = "AuxCompressInfo";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Enalbe", m_record.Enalbe)
        .Bind("VideoBitrate", m_record.VideoBitrate)
        .Bind("VideoFrameRate", m_record.VideoFrameRate);
  }
};

}  // namespace CmdPacket
