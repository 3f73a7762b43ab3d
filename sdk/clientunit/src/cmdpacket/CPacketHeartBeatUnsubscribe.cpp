/*
 * Carries the user data of a heartbeat unsubscription as one attribute.
 */
#include "CPacketHeartBeatUnsubscribe.h"

#include "CSerializeXML.h"

namespace NWHeartBeat {

int CPacketHeartBeatUnsubscribe::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("UserData", m_dwUserData);
  return 0;
}

}  // namespace NWHeartBeat
