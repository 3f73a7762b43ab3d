/*
 * Maps the stream transfer parameters to XML: five numeric attributes for mode, source, codecs and
 * resolution, then the nested on-screen text block, with no range check on the numbers.
 */
#include "CPacketStreamTransferPara.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketStreamTransferPara::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("TransferMode", m_dwTransferMode);
  xml.Attribute("StreamSourceValue", m_dwStreamSourceValue);
  xml.Attribute("VideoCodecValue", m_dwVideoCodecValue);
  xml.Attribute("VoiceCodecValue", m_dwVoiceCodecValue);
  xml.Attribute("ResolutionValue", m_dwResolutionValue);
  xml& m_cOSDInformation;
  return 0;
}

}  // namespace NWRemoteCommand
