/*
 * Serializes both stream sources of a decoder channel, the media server before the private server.
 */
#include "CPacketDecoderChannelSourceConfig.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketDecoderChannelSourceConfig::Serialize(SerializeObject::CSerializeXML& xml) {
  xml& m_cMediaServerInformation;
  xml& m_cPrivateServerInformation;
  return 0;
}

}  // namespace NWRemoteCommand
