/*
 * Carries the reply code for an event notice as one attribute.
 */
#include "CPacketEventNoticeReply.h"

#include "CSerializeXML.h"

namespace NWEventNotice {

int CPacketEventNoticeReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  return 0;
}

}  // namespace NWEventNotice
