/*
 * Maps the request that sets a channel's video standard to XML: channel, then nested
 * configuration.
 */
#include "CPacketSetDecoderVideoStandard.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketSetDecoderVideoStandard::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Channel", m_dwChannel);
  xml& m_cDecoderVideoStandardConfig;
  return 0;
}

}  // namespace NWRemoteCommand
