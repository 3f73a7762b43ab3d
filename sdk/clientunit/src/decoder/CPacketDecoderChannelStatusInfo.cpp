/*
 * Serializes one channel's status entry, made up of five attributes: decoding status, source type,
 * bit rate and the width and height of the video.
 */
#include "CPacketDecoderChannelStatusInfo.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketDecoderChannelStatusInfo::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("DecChStatus", m_dwDecChStatus);
  xml.Attribute("StreamSourceTypeValue", m_dwStreamSourceTypeValue);
  xml.Attribute("StreamBitrate", m_dwStreamBitrate);
  xml.Attribute("VideoWidth", m_dwVideoWidth);
  xml.Attribute("VideoHeight", m_dwVideoHeight);
  return 0;
}

}  // namespace NWRemoteCommand
