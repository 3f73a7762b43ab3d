#pragma once

// One disk of the extended storage layout, an entry of "DiskArray": eight attributes (a 64-bit
// capacity), then "DiskMark", the 16 partitions of "PartitionInfoArray" and "DiskType", which are
// decoded whether or not the attributes were complete. The record holds the mark between
// "Enable" and "RestState".

#include "CPacketDiskMark.h"
#include "CPacketDiskPartitionEX.h"
#include "CPacketDiskType.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDiskEX : public TCfgElement<CPacketDiskEX, DiskEXStruct> {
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
        .Array<CPacketDiskPartitionEX>("PartitionInfoArray", m_record.PartitionInfoArray)
        .Element<CPacketDiskType>(m_record.DiskType);
  }
};

}  // namespace CmdPacket
