/*
 * Maps a heartbeat notice's user data and message text to XML attributes.
 */
#include "CPacketHeartBeatNotice.h"

#include "CSerializeXML.h"

namespace NWHeartBeat {

int CPacketHeartBeatNotice::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("UserData", m_dwUserData);
  xml.Attribute("HeartBeatMessage", m_acHeartBeatMessage);
  return 0;
}

}  // namespace NWHeartBeat
