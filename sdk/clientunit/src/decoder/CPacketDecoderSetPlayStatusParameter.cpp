/*
 * Serializes a play control command and its parameter array.
 */
#include "CPacketDecoderSetPlayStatusParameter.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

CPacketDecoderSetPlayStatusParameter::CPacketDecoderSetPlayStatusParameter() : IPacketBase(0) {
  m_arrParameter.SetCaption("Parameter");
}

int CPacketDecoderSetPlayStatusParameter::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("PlayControlStatus", m_dwPlayControlStatus);
  // CDecoderRecordCopy fills indexes 0 to 5 from the caller's record.
  xml& m_arrParameter;
  return 0;
}

}  // namespace NWRemoteCommand
