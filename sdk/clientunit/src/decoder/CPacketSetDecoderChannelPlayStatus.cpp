/*
 * Maps the request that sets a channel's play status to XML: channel number, then the nested
 * parameters.
 */
#include "CPacketSetDecoderChannelPlayStatus.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketSetDecoderChannelPlayStatus::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Channel", m_dwChannel);
  xml& m_cDecoderSetPlayStatusParameter;
  return 0;
}

}  // namespace NWRemoteCommand
