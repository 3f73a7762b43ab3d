#pragma once

// The storage block "StorageCfg" (main command 127/128, whole block only): the work mode, 8
// disks, 8 disk groups and the disk types; valid when at least one child was found.

#include "CPacketDisk.h"
#include "CPacketDiskGroup.h"
#include "CPacketDiskTypeCfg.h"
#include "CPacketWorkMode.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketStorageCfg : public TCfgElement<CPacketStorageCfg, StorageCfgStruct> {
 public:
  static constexpr const char* kElementName = "StorageCfg";

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketWorkMode>("WorkMode", m_record.WorkMode)
        .Array<CPacketDisk>("DiskArray", m_record.Disk)
        .Array<CPacketDiskGroup>("DiskGroupArray", m_record.DiskGroup)
        .Element<CPacketDiskTypeCfg>(m_record.DiskTypeCfg);
  }
};

}  // namespace CmdPacket
