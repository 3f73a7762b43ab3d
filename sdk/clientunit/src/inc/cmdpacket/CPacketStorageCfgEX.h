#pragma once

// The extended storage block "StorageCfg" (main command 221/222, whole block only): the work mode,
// 32 disks, 32 disk groups and the disk types; no attributes of its own, valid when at least one
// child was found. The XML lists them in this order; the record holds the disk types first.

#include "CPacketDiskEX.h"
#include "CPacketDiskGroup.h"
#include "CPacketDiskTypeCfgEX.h"
#include "CPacketWorkMode.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketStorageCfgEX : public TCfgElement<CPacketStorageCfgEX, StorageCfgEXStruct> {
 public:
  static constexpr const char* kElementName = "StorageCfg";

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketWorkMode>("WorkMode", m_record.WorkMode)
        .Array<CPacketDiskEX>("DiskArray", m_record.DiskArray)
        .Array<CPacketDiskGroup>("DiskGroupArray", m_record.DiskGroupArray)
        .Element<CPacketDiskTypeCfgEX>(m_record.DiskTypeCfg);
  }
};

}  // namespace CmdPacket
