#pragma once

// A channel's stream-format capability and its two resolution capability words; the words are
// decoded whether or not the format was, and sent only with it.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketCompressCapability
    : public TCfgElement<CPacketCompressCapability, CompressCapabilityStruct> {
 public:
  static constexpr const char* kElementName = "CompressCapability";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("StreamFormatCap", m_record.StreamFormatCap);
  }

  void BindChildren(CCfgChildList& children) {
    children.Numbers("ResolutionCap", m_record.ResolutionCap);
  }
};

}  // namespace CmdPacket
