/*
 * Serializes a decoder channel's state: three plain attributes first, then the nested media
 * server, private server, local history and stream transfer parts, in that order.
 */
#include "CPacketDecoderChannelInformation.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketDecoderChannelInformation::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("DecoderState", m_dwDecoderState);
  xml.Attribute("GetStreamMode", m_dwGetStreamMode);
  xml.Attribute("ConnectState", m_dwConnectState);
  xml& m_cMediaServerInformation;
  xml& m_cPrivateServerInformation;
  xml& m_cLocalHistoryInformation;
  xml& m_cStreamTransferPara;
  return 0;
}

}  // namespace NWRemoteCommand
