#pragma once

// One disk group, an entry of "DiskGroupArray": five numbers, read up to the first missing one,
// then the 32 partition lists "PartitionList00" to "PartitionList31", every one of which is tried.
// Valid only when all 37 attributes were read.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDiskGroup : public TCfgElement<CPacketDiskGroup, DiskGroupStruct> {
 public:
  static constexpr int kPartitionListCount = 32;

  int Serialize(SerializeObject::CSerializeXML& xml) override;
};

}  // namespace CmdPacket
