#include "CPacketDiskGroup.h"

#include <cstdio>

#include "CSerializeXML.h"
#include "SdkLog.h"

namespace CmdPacket {

namespace {

void BindNumbers(CCfgAttributeList& attributes, DiskGroupStruct& record) {
  attributes.Bind("Enable", record.Enable)
      .Bind("BindChannelMask", record.BindChannelMask)
      .Bind("DataKeepTime", record.DataKeepTime)
      .Bind("GroupType", record.GroupType)
      .Bind("PartitionCount", record.PartitionCount);
}

// "PartitionList00" to "PartitionList31".
constexpr int kNameSize = 16;
void PartitionListName(int k, char (&acName)[kNameSize]) {
  std::snprintf(acName, sizeof(acName), "PartitionList%02d", k);
}

}  // namespace

int CPacketDiskGroup::Serialize(SerializeObject::CSerializeXML& xml) {
  char acName[kNameSize];
  if (xml.IsDecoding()) {
    ResetRecord();
    CCfgAttributeList attributes(xml);
    BindNumbers(attributes, m_record);
    bool bComplete = attributes.IsComplete();
    // A missing list does not stop the others from being read.
    for (int k = 0; k < kPartitionListCount; ++k) {
      PartitionListName(k, acName);
      if (xml.Attribute(acName, m_record.PartitionList[k]) != 0) bComplete = false;
    }
    m_record.Valid = bComplete ? 1 : 0;
  } else if (xml.IsEncoding()) {
    if (m_record.Valid != 1) return 0;
    CCfgAttributeList attributes(xml);
    BindNumbers(attributes, m_record);
    for (int k = 0; k < kPartitionListCount; ++k) {
      PartitionListName(k, acName);
      xml.Attribute(acName, m_record.PartitionList[k]);
    }
  } else {
    SDK_LOG_FAILED();
  }
  return 0;
}

}  // namespace CmdPacket
