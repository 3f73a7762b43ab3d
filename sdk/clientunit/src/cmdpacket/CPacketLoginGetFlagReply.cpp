/*
 * Maps the login flag and the return value to XML attributes.
 */
#include "CPacketLoginGetFlagReply.h"

#include "CSerializeXML.h"

namespace CmdPacket {

int CPacketLoginGetFlagReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("LoginFlag", m_dwLoginFlag);
  xml.Attribute("Ret", m_dwRet);
  return 0;
}

}  // namespace CmdPacket
