#include "CPacketAliasName_1.h"

#include "CCfgNameUnits.h"
#include "CSerializeXML.h"

namespace CmdPacket {

int CPacketAliasName_1::Serialize(SerializeObject::CSerializeXML& xml) {
  if (xml.IsDecoding()) {
    // The units are read apart from the group, so that a missing one is no failure.
    char16_t aName[kNameUnits] = {};
    CCfgNameUnits::Read(xml, aName);
    m_acLatticeText[0] = '\0';
    TCfgElement::Serialize(xml);
    for (int i = 0; i < kNameUnits; ++i) m_record.Name[i] = aName[i];
    if (m_record.Valid == 1) {
      CCfgLatticeText::Decode(m_acLatticeText, m_record.Lattice, "CPacketAliasName_1");
    }
    return 0;
  }
  if (xml.IsEncoding() && m_record.Valid == 1) {
    // The units come first on the element, then the group.
    CCfgNameUnits::Write(xml, m_record.Name);
    CCfgLatticeText::Encode(m_record.Lattice, m_record.Width, m_record.Height, m_acLatticeText,
                            "CPacketAliasName_1");
  }
  return TCfgElement::Serialize(xml);
}

}  // namespace CmdPacket
