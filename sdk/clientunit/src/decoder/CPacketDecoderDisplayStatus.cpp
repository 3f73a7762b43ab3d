/*
 * Serializes a window number and the display control value that applies to it as two attributes.
 */
#include "CPacketDecoderDisplayStatus.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketDecoderDisplayStatus::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Window", m_dwWindow);
  xml.Attribute("DisplayControlStatusValue", m_dwDisplayControlStatusValue);
  return 0;
}

}  // namespace NWRemoteCommand
