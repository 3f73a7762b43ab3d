/*
 * Maps the login's user name, IP address, MAC address and login flag texts to XML attributes.
 */
#include "CPacketLogin.h"

#include "CSerializeXML.h"

namespace CmdPacket {

int CPacketLogin::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("UserName", m_acUserName);
  xml.Attribute("UserIP", m_acUserIP);
  xml.Attribute("UserMAC", m_acUserMAC);
  xml.Attribute("LoginFlag", m_acLoginFlag);
  return 0;
}

}  // namespace CmdPacket
