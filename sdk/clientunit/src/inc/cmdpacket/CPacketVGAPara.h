#pragma once

// One VGA output, an entry of the "VGAPara" array. The record's four reserved words travel with
// the record, never in the XML.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketVGAPara : public TCfgElement<CPacketVGAPara, VGAParaStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Resolution", m_record.Resolution)
        .Bind("ResolutionCap", m_record.ResolutionCap)
        .Bind("DeviceIndex", m_record.DeviceIndex);
  }
};

}  // namespace CmdPacket
