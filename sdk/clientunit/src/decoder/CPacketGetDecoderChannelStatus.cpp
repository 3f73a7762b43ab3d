/*
 * Maps the channel status request to XML, with the decoder channel as its one value.
 */
#include "CPacketGetDecoderChannelStatus.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketGetDecoderChannelStatus::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("DecoderChannel", m_dwDecoderChannel);
  return 0;
}

}  // namespace NWRemoteCommand
