/*
 * Maps an event's type, three parameters and message text to XML attributes; results of the single
 * reads are not reported.
 */
#include "CPacketEventNotice.h"

#include "CSerializeXML.h"

namespace NWEventNotice {

int CPacketEventNotice::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("EventType", m_dwEventType);
  xml.Attribute("Param1", m_dwParam1);
  xml.Attribute("Param2", m_dwParam2);
  xml.Attribute("Param3", m_dwParam3);
  xml.Attribute("EventMessage", m_acEventMessage);
  return 0;
}

}  // namespace NWEventNotice
