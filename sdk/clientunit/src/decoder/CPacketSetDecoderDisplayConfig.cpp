/*
 * Maps the request that sets a display's configuration to XML: display number, then nested
 * configuration.
 */
#include "CPacketSetDecoderDisplayConfig.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketSetDecoderDisplayConfig::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Display", m_dwDisplay);
  xml& m_cDecoderDisplayConfig;
  return 0;
}

}  // namespace NWRemoteCommand
