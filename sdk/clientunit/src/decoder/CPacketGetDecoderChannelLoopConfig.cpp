/*
 * Serializes a loop configuration query, whose single attribute is the decoder channel asked
 * about.
 */
#include "CPacketGetDecoderChannelLoopConfig.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketGetDecoderChannelLoopConfig::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("DecoderChannel", m_dwDecoderChannel);
  return 0;
}

}  // namespace NWRemoteCommand
