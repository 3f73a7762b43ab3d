#pragma once

// One disk group (named by its array entry): "Enable", "BindChannelMask", "DataKeepTime",
// "GroupType", "PartitionCount" (read up to the first missing one), then the 32 partition lists
// "PartitionList00" to "PartitionList31", each tried on its own. Valid only when all five and all
// 32 were read.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDiskGroup : public TCfgElement<CPacketDiskGroup, DiskGroupStruct> {
 public:
  static constexpr int kPartitionLists = 32;

  int Serialize(SerializeObject::CSerializeXML& xml) override;

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Enable", m_record.Enable)
        .Bind("BindChannelMask", m_record.BindChannelMask)
        .Bind("DataKeepTime", m_record.DataKeepTime)
        .Bind("GroupType", m_record.GroupType)
        .Bind("PartitionCount", m_record.PartitionCount);
  }
};

}  // namespace CmdPacket
