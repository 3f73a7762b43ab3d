/*
 * Maps the display configuration request to XML; the display number is its one value.
 */
#include "CPacketGetDecoderDisplayConfig.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketGetDecoderDisplayConfig::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Display", m_dwDisplay);
  return 0;
}

}  // namespace NWRemoteCommand
