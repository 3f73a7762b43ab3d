/*
 * Maps the major, minor and revision numbers to XML attributes, returning 0 unconditionally.
 */
#include "CFuncInfo.h"

#include "CSerializeXML.h"

namespace CmdPacket {

int CFuncInfo::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Major", m_dwMajor);
  xml.Attribute("Minor", m_dwMinor);
  xml.Attribute("Revision", m_dwRevision);
  return 0;
}

}  // namespace CmdPacket
