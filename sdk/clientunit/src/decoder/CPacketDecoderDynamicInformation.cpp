/*
 * Serializes a channel number and then its three possible sources: media server, private server
 * and local history.
 */
#include "CPacketDecoderDynamicInformation.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketDecoderDynamicInformation::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Channel", m_dwChannel);
  xml& m_cMediaServerInformation;
  xml& m_cPrivateServerInformation;
  xml& m_cLocalHistoryInformation;
  return 0;
}

}  // namespace NWRemoteCommand
