/*
 * Maps the login parameters to XML as four attributes, the port as a number and the rest as
 * strings.
 */
#include "CPacketUserLoginPara.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketUserLoginPara::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CommandPort", m_dwCommandPort);
  xml.Attribute("ServerIP", m_szServerIP);
  xml.Attribute("UName", m_szUName);
  xml.Attribute("UPass", m_szUPass);
  return 0;
}

}  // namespace NWRemoteCommand
