/*
 * Serializes the video standard setting, which is a single attribute.
 */
#include "CPacketDecoderVideoStandardConfig.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketDecoderVideoStandardConfig::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("VideoStandard", m_dwVideoStandard);
  return 0;
}

}  // namespace NWRemoteCommand
