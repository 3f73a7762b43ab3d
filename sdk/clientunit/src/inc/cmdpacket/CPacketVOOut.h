#pragma once

// One TV output, an entry of the "VOOut" array (the offsets' names so spelled). The record's four
// reserved words travel with the record, never in the XML.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketVOOut : public TCfgElement<CPacketVOOut, VOOutStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("VideoFormat", m_record.VideoFormat)
        .Bind("Leftffset", m_record.Leftffset)
        .Bind("Rightffset", m_record.Rightffset)
        .Bind("Topffset", m_record.Topffset)
        .Bind("Bottomffset", m_record.Bottomffset)
        .Bind("ResolutionCap", m_record.ResolutionCap)
        .Bind("DeviceIndex", m_record.DeviceIndex);
  }
};

}  // namespace CmdPacket
