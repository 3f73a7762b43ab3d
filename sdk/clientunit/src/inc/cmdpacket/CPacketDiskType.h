#pragma once

// A disk type, as a disk's child and as an entry of the disk-type list, named "DiskType" in
// both places.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDiskType : public TCfgElement<CPacketDiskType, DiskTypeStruct> {
 public:
  static constexpr const char* kElementName = "DiskType";

  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("Type", m_record.Type); }
};

}  // namespace CmdPacket
