#pragma once

// A disk type "DiskType": the type of one disk, and each entry of the disk-type list, which keeps
// this name as an entry too (see CPacketDiskTypeCfgEX).

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDiskType : public TCfgElement<CPacketDiskType, DiskTypeStruct> {
 public:
  static constexpr const char* kElementName = "DiskType";

  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("Type", m_record.Type); }
};

}  // namespace CmdPacket
