/*
 * Carries a name record whose bitmap travels as hexadecimal text, converted only when Valid is 1.
 */
#include "CPacketAliasName.h"

#include "CSerializeXML.h"

namespace CmdPacket {

int CPacketAliasName::Serialize(SerializeObject::CSerializeXML& xml) {
  if (xml.IsDecoding()) {
    // Emptied first, so text left from an earlier call is not decoded if none arrives.
    m_acLatticeText[0] = '\0';
    TCfgElement::Serialize(xml);
    if (m_record.Valid == 1) {
      CCfgLatticeText::Decode(m_acLatticeText, m_record.Lattice, "CPacketAliasName");
    }
    return 0;
  }
  if (xml.IsEncoding() && m_record.Valid == 1) {
    CCfgLatticeText::Encode(m_record.Lattice, m_record.Width, m_record.Height, m_acLatticeText,
                            "CPacketAliasName");
  }
  return TCfgElement::Serialize(xml);
}

}  // namespace CmdPacket
