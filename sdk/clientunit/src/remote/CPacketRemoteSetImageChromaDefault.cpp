/*
 * Hands the channel and time section to the serializer as named attributes, then returns 0.
 */
#include "CPacketRemoteSetImageChromaDefault.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketRemoteSetImageChromaDefault::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Channel", m_dwChannel);
  xml.Attribute("TimeSection", m_dwTimeSection);
  return 0;
}

}  // namespace NWRemoteCommand
