/*
 * Serializes the channel and operation code of a logo switch command as two attributes.
 */
#include "CPacketDecoderChannelLogoSwitch.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketDecoderChannelLogoSwitch::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Channel", m_dwChannel);
  xml.Attribute("OperationCode", m_dwOperationCode);
  return 0;
}

}  // namespace NWRemoteCommand
