#pragma once

// One partition of a disk (named by its array entry). "EndtCHS" so spelled on the wire.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDiskPartition : public TCfgElement<CPacketDiskPartition, DiskPartitionStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Capacity", m_record.Capacity)
        .Bind("Spare", m_record.Spare)
        .Bind("DevNode", m_record.DevNode)
        .Bind("StartCHS", m_record.StartCHS)
        .Bind("EndtCHS", m_record.EndtCHS);
  }
};

}  // namespace CmdPacket
