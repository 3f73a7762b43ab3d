/*
 * Carries one field as the XML attribute "Reserver" and always returns 0.
 */
#include "CDeleteUserForceDefine.h"

#include "CSerializeXML.h"

namespace CmdPacket {

int CDeleteUserForceDefine::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Reserver", m_dwReserver);
  return 0;
}

}  // namespace CmdPacket
