#pragma once

// The disk-type list: the element "DiskType" holding 8 children that are all named "DiskType"
// (TCfgSameNameList); valid when the device sent the list's element.

#include "CPacketDiskType.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"
#include "TCfgSameNameList.h"

namespace CmdPacket {

class CPacketDiskTypeCfg : public TCfgElement<CPacketDiskTypeCfg, DiskTypeCfgStruct> {
 public:
  static constexpr const char* kElementName = "DiskTypeCfg";

  int Serialize(SerializeObject::CSerializeXML& xml) override;
};

}  // namespace CmdPacket
