#include "CPacketDiskTypeCfg.h"

#include "CSerializeXML.h"
#include "SdkLog.h"

namespace CmdPacket {

int CPacketDiskTypeCfg::Serialize(SerializeObject::CSerializeXML& xml) {
  if (xml.IsDecoding()) {
    ResetRecord();
    // Entry i is read from the i-th child, not every entry from the first one, so that the eight
    // disk types keep their own values.
    TCfgSameNameList<CPacketDiskType, 8> list("DiskType", m_record.DiskType);
    if (xml.Serialize(list) != 0) {
      ResetRecord();
      return 0;
    }
    m_record.Valid = 1;
  } else if (xml.IsEncoding()) {
    if (m_record.Valid != 1) return 0;
    TCfgSameNameList<CPacketDiskType, 8> list("DiskType", m_record.DiskType);
    xml.Serialize(list);
  } else {
    SDK_LOG_FAILED();
  }
  return 0;
}

}  // namespace CmdPacket
