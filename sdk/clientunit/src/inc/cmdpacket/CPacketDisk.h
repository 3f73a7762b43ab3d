#pragma once

// One disk (named by its array entry): eight attributes, then the mark, the array
// "PartitionInfoArray" of 15 partitions and the type, decoded whether or not the attributes were.

#include "CPacketDiskMark.h"
#include "CPacketDiskPartition.h"
#include "CPacketDiskType.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDisk : public TCfgElement<CPacketDisk, DiskStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Enable", m_record.Enable)
        .Bind("RestState", m_record.RestState)
        .Bind("WriteState", m_record.WriteState)
        .Bind("SerialNum", m_record.SerialNum)
        .Bind("TypeName", m_record.TypeName)
        .Bind("BusNum", m_record.BusNum)
        .Bind("Capacity", m_record.Capacity)
        .Bind("PartitionCount", m_record.PartitionCount);
  }

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketDiskMark>(m_record.DiskMark)
        .Array<CPacketDiskPartition>("PartitionInfoArray", m_record.PartitionInfo)
        .Element<CPacketDiskType>(m_record.DiskType);
  }
};

}  // namespace CmdPacket
