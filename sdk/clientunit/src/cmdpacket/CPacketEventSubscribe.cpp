/*
 * Carries the event type of a subscription as a single XML attribute.
 */
#include "CPacketEventSubscribe.h"

#include "CSerializeXML.h"

namespace NWEventNotice {

int CPacketEventSubscribe::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("EventType", m_dwEventType);
  return 0;
}

}  // namespace NWEventNotice
