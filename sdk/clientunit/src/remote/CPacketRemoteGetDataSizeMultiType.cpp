/*
 * Names the six attributes of a data size request: channel bits, disk group type, stream type,
 * user data, and the start and end times.
 */
#include "CPacketRemoteGetDataSizeMultiType.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketRemoteGetDataSizeMultiType::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("ChannelBits", m_dwChannelBits);
  xml.Attribute("DiskGroupType", m_dwDiskGroupType);
  xml.Attribute("StreamType", m_dwStreamType);
  xml.Attribute("UserData", m_dwUserData);
  xml.Attribute("StartTime", m_acStartTime);
  xml.Attribute("EndTime", m_acEndTime);
  return 0;
}

}  // namespace NWRemoteCommand
