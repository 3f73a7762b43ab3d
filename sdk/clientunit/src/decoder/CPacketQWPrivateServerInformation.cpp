/*
 * Maps a server description to XML: three attributes, then the nested login, live stream and
 * history stream blocks, each written by its own member.
 */
#include "CPacketQWPrivateServerInformation.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketQWPrivateServerInformation::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Enable", m_dwEnable);
  xml.Attribute("DeviceProtocolValue", m_dwDeviceProtocolValue);
  xml.Attribute("StreamSourceValue", m_dwStreamSourceValue);
  xml& m_cUserLoginPara;
  xml& m_cRealStreamPara;
  xml& m_cHistoryStreamPara;
  return 0;
}

}  // namespace NWRemoteCommand
