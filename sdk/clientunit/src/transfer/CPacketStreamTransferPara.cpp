/*
 * Describes a wanted stream transfer as five attributes for mode, source, codecs and resolution,
 * then hands the OSD information over as an object of its own.
 */
#include "CPacketStreamTransferPara.h"

#include "CSerializeXML.h"

namespace StreamPacket {

int CPacketStreamTransferPara::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("TransferMode", m_nTransferMode);
  xml.Attribute("StreamSourceValue", m_nStreamSourceValue);
  xml.Attribute("VideoCodecValue", m_nVideoCodecValue);
  xml.Attribute("VoiceCodecValue", m_nVoiceCodecValue);
  xml.Attribute("ResolutionValue", m_nResolutionValue);
  xml& m_cOSDInformation;
  return 0;
}

}  // namespace StreamPacket
