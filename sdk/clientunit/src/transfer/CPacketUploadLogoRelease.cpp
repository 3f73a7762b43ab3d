/*
 * Names the logo upload to be released by its media flag alone.
 */
#include "CPacketUploadLogoRelease.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketUploadLogoRelease::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("MediaFlag", m_dwMediaFlag);
  return 0;
}

}  // namespace NWRemoteCommand
