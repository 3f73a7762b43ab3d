#include "CPacketDiskTypeCfgEX.h"

#include "CPacketDiskType.h"
#include "CSerializeXML.h"
#include "SdkLog.h"
#include "TCfgSameNameList.h"

namespace CmdPacket {

namespace {

constexpr int kDiskTypeCount = sizeof(DiskTypeCfgEXStruct::DiskType) / sizeof(DiskTypeStruct);

}  // namespace

int CPacketDiskTypeCfgEX::Serialize(SerializeObject::CSerializeXML& xml) {
  // Entry i is read from the i-th child named "DiskType", not every entry from the first one, so
  // that each disk keeps its own type.
  TCfgSameNameList<CPacketDiskType, kDiskTypeCount> list(CPacketDiskType::kElementName,
                                                          m_record.DiskType);
  if (xml.IsDecoding()) {
    ResetRecord();
    m_record.Valid = xml.Serialize(list) == 0 ? 1 : 0;
  } else if (xml.IsEncoding()) {
    if (m_record.Valid != 1) return 0;
    xml.Serialize(list);
  } else {
    SDK_LOG_FAILED();
  }
  return 0;
}

}  // namespace CmdPacket
