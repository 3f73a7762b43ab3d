/*
 * Carries the interval of a heartbeat subscription as one XML attribute.
 */
#include "CPacketHeartBeatSubscribe.h"

#include "CSerializeXML.h"

namespace NWHeartBeat {

int CPacketHeartBeatSubscribe::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Interval", m_dwInterval);
  return 0;
}

}  // namespace NWHeartBeat
