/*
 * Maps the request that sets a channel's status to XML as two attributes, the channel and its
 * status.
 */
#include "CPacketSetDecoderChannelStatus.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketSetDecoderChannelStatus::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("DecoderChannel", m_dwDecoderChannel);
  xml.Attribute("DecoderChannelStatus", m_dwDecoderChannelStatus);
  return 0;
}

}  // namespace NWRemoteCommand
