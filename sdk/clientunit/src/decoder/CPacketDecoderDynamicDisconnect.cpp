/*
 * Serializes the decoder channel and stream type that name the stream to be disconnected.
 */
#include "CPacketDecoderDynamicDisconnect.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketDecoderDynamicDisconnect::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("DecoderChannel", m_dwDecoderChannel);
  xml.Attribute("StreamType", m_dwStreamType);
  return 0;
}

}  // namespace NWRemoteCommand
