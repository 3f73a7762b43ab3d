#pragma once

// A name as 21 16-bit code units with its bitmap and font, named by its array entry or its
// container ("DvrAlias_1"): the attributes "Name0" to "Name20", each read on its own (a missing one
// leaves its unit 0 and is no failure), then "CharSet", "Width", "Height" (-1 when not sent),
// "Lattice" (CCfgLatticeText) and the font "FontInfo". Valid when "CharSet" to "Lattice" were read;
// the units are written only with them.

#include "CCfgLatticeText.h"
#include "CPacketFontInfo.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketAliasName_1 : public TCfgElement<CPacketAliasName_1, AliasName1Struct> {
 public:
  static constexpr int kNameUnits = 21;

  int Serialize(SerializeObject::CSerializeXML& xml) override;

  void SetDefaults() {
    m_record.CharSet = -1;
    m_record.Width = -1;
    m_record.Height = -1;
  }

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("CharSet", m_record.CharSet)
        .Bind("Width", m_record.Width)
        .Bind("Height", m_record.Height)
        .Bind("Lattice", m_acLatticeText);
  }

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketFontInfo>(m_record.FontInfo);
  }

  // The bitmap's text of this call.
  char m_acLatticeText[CCfgLatticeText::kTextCapacity] = {};
};

}  // namespace CmdPacket
