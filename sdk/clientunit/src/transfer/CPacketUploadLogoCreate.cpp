/*
 * Starts a logo upload for one channel, with the picture's details in a nested parameter object.
 */
#include "CPacketUploadLogoCreate.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketUploadLogoCreate::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Channel", m_dwChannel);
  xml& m_cParameter;
  return 0;
}

}  // namespace NWRemoteCommand
