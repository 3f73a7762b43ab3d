/*
 * Serializes a channel number and the array of play status entries.
 */
#include "CPacketDecoderGetPlayStatusParameter.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

CPacketDecoderGetPlayStatusParameter::CPacketDecoderGetPlayStatusParameter() : IPacketBase(0) {
  // Set in the constructor so that the array has its caption before Serialize hands it over.
  m_arrDecoderPlayStatusParameter.SetCaption("DecoderPlayStatusParameter");
}

int CPacketDecoderGetPlayStatusParameter::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("ChannelNumber", m_dwChannelNumber);
  xml& m_arrDecoderPlayStatusParameter;
  return 0;
}

}  // namespace NWRemoteCommand
