/*
 * Serializes a channel number and the array of channel status entries.
 */
#include "CPacketDecoderChannelStatus.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

CPacketDecoderChannelStatus::CPacketDecoderChannelStatus() : IPacketBase(0) {
  // The caption is set here, before a Serialize call can use the array.
  m_arrDecoderChannelStatusInfo.SetCaption("DecoderChannelStatusInfo");
}

int CPacketDecoderChannelStatus::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("ChannelNumber", m_dwChannelNumber);
  xml& m_arrDecoderChannelStatusInfo;
  return 0;
}

}  // namespace NWRemoteCommand
