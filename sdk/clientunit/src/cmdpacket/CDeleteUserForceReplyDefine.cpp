/*
 * Maps the reply's one field to the attribute "Reserver" and returns 0 unconditionally.
 */
#include "CDeleteUserForceReplyDefine.h"

#include "CSerializeXML.h"

namespace CmdPacket {

int CDeleteUserForceReplyDefine::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Reserver", m_dwReserver);
  return 0;
}

}  // namespace CmdPacket
