#pragma once

// The disk types of the extended storage layout, "DiskTypeCfg": the list element "DiskType" whose
// 32 entries are all elements named "DiskType" as well, in index order. Entry i is read from the
// i-th of them; the container is valid when the list's element was found.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDiskTypeCfgEX : public TCfgElement<CPacketDiskTypeCfgEX, DiskTypeCfgEXStruct> {
 public:
  static constexpr const char* kElementName = "DiskTypeCfg";

  int Serialize(SerializeObject::CSerializeXML& xml) override;
};

}  // namespace CmdPacket
