#pragma once

// The auxiliary stream of a channel. "Enalbe" so spelled on the wire.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

// The three values that every form of the auxiliary stream starts with.
template <typename TRecord>
CCfgAttributeList& BindAuxCompressValues(CCfgAttributeList& attributes, TRecord& record) {
  attributes.Bind("Enalbe", record.Enalbe);
  attributes.Bind("VideoBitrate", record.VideoBitrate);
  attributes.Bind("VideoFrameRate", record.VideoFrameRate);
  return attributes;
}

class CPacketAuxCompressInfo : public TCfgElement<CPacketAuxCompressInfo, AuxCompressInfoStruct> {
 public:
  static constexpr const char* kElementName = "AuxCompressInfo";

  void BindAttributes(CCfgAttributeList& attributes) {
    BindAuxCompressValues(attributes, m_record);
  }
};

}  // namespace CmdPacket
