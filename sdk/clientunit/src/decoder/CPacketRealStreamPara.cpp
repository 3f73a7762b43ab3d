/*
 * Maps the live stream parameters to XML as three numeric attributes, passed on without a range
 * check.
 */
#include "CPacketRealStreamPara.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketRealStreamPara::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Channel", m_dwChannel);
  xml.Attribute("MediaType", m_dwMediaType);
  xml.Attribute("TransferMode", m_dwTransferMode);
  return 0;
}

}  // namespace NWRemoteCommand
