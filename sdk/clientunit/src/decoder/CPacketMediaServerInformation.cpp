/*
 * Maps the media server settings to XML as seven flat attributes, numbers first and strings after,
 * without checking a value; the attribute names are part of the format.
 */
#include "CPacketMediaServerInformation.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketMediaServerInformation::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Enable", m_dwEnable);
  xml.Attribute("ServerPort", m_dwServerPort);
  xml.Attribute("RTPStreamTransferValue", m_dwRTPStreamTransferValue);
  xml.Attribute("ServerIP", m_szServerIP);
  xml.Attribute("UName", m_szUName);
  xml.Attribute("UPass", m_szUPass);
  xml.Attribute("Channel", m_szChannel);
  return 0;
}

}  // namespace NWRemoteCommand
