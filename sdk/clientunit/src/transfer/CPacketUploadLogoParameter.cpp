/*
 * Describes the logo picture by a value, a parameter array and a buffer length, in that order.
 */
#include "CPacketUploadLogoParameter.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketUploadLogoParameter::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("eLogoPictureValue", m_dwLogoPictureValue);
  xml& m_arrParameter;
  xml.Attribute("BufLen", m_dwBufLen);
  return 0;
}

}  // namespace NWRemoteCommand
