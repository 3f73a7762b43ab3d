#pragma once

// One partition of the extended storage layout, an entry of a disk's "PartitionInfoArray", with
// 64-bit sizes and addresses. The XML order differs from the record's.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDiskPartitionEX : public TCfgElement<CPacketDiskPartitionEX, DiskPartitionEXStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("iReserved", m_record.iReserved)
        .Bind("Capacity", m_record.Capacity)
        .Bind("Spare", m_record.Spare)
        .Bind("DevNode", m_record.DevNode)
        .Bind("StartCHS", m_record.StartCHS)
        .Bind("EndtCHS", m_record.EndtCHS);
  }
};

}  // namespace CmdPacket
