/*
 * Carries the event type to unsubscribe from as one XML attribute.
 */
#include "CPacketEventUnsubscribe.h"

#include "CSerializeXML.h"

namespace NWEventNotice {

int CPacketEventUnsubscribe::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("EventType", m_dwEventType);
  return 0;
}

}  // namespace NWEventNotice
