#pragma once

// A name in narrow text with its bitmap and font, named by its array entry or its container
// ("DvrAlias"): "Name", "CharSet", "Width", "Height" (-1 when not sent), the bitmap "Lattice"
// (CCfgLatticeText, read only when the four before it were) and the font "FontInfo", decoded
// whether or not they were. Valid when all five attributes were read.

#include "CCfgLatticeText.h"
#include "CPacketFontInfo.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketAliasName : public TCfgElement<CPacketAliasName, AliasNameStruct> {
 public:
  int Serialize(SerializeObject::CSerializeXML& xml) override;

  void SetDefaults() {
    m_record.CharSet = -1;
    m_record.Width = -1;
    m_record.Height = -1;
  }

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Name", m_record.Name)
        .Bind("CharSet", m_record.CharSet)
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
