/*
 * Serializes a decoder channel's scale status as an attribute, followed by its nested chroma
 * settings.
 */
#include "CPacketDecoderChannelConfig.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketDecoderChannelConfig::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("DecChanScaleStatus", m_dwDecChanScaleStatus);
  xml& m_cChannelChromaConfig;
  return 0;
}

}  // namespace NWRemoteCommand
