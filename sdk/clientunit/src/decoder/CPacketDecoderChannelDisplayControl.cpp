/*
 * Serializes a display channel number together with the nested display status meant for that
 * channel.
 */
#include "CPacketDecoderChannelDisplayControl.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketDecoderChannelDisplayControl::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("DisplayChannel", m_dwDisplayChannel);
  xml& m_cDecoderDisplayStatus;
  return 0;
}

}  // namespace NWRemoteCommand
