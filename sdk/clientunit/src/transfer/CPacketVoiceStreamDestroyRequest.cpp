/*
 * Names the voice stream to be destroyed by its media flag alone.
 */
#include "CPacketVoiceStreamDestroyRequest.h"

#include "CSerializeXML.h"

namespace StreamPacket {

int CPacketVoiceStreamDestroyRequest::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("MediaFlag", m_dwMediaFlag);
  return 0;
}

}  // namespace StreamPacket
