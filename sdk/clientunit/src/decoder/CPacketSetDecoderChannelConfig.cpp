/*
 * Maps the request that sets a channel's configuration to XML: channel number first, nested
 * configuration second.
 */
#include "CPacketSetDecoderChannelConfig.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketSetDecoderChannelConfig::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Channel", m_dwChannel);
  xml& m_cDecoderChannelConfig;
  return 0;
}

}  // namespace NWRemoteCommand
