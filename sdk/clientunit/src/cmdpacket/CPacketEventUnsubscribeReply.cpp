/*
 * Carries the reply code of an event unsubscription as one attribute.
 */
#include "CPacketEventUnsubscribeReply.h"

#include "CSerializeXML.h"

namespace NWEventNotice {

int CPacketEventUnsubscribeReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  return 0;
}

}  // namespace NWEventNotice
