#pragma once

// Mirrow's user-defined on-screen texts. A text ("OSDUserDef_<n>") carries its characters, their
// character set, the size of its dot-matrix lattice, the lattice bytes in use ("LatticeLen") and
// the bytes themselves as a text of two lowercase hexadecimal digits per byte, then its font. The
// wide form ("OSDUserDef_1_<n>") carries its characters as 126 separate 16-bit units
// ("UserDefInfo0" ...). Either way at most 3600 lattice bytes go out or come in; a longer length
// is cut there with a log line. "OsdUserAllCfg" holds 8 added-text places ("AddInfo"), 8 texts
// and 16 wide texts; the picture block holds 16 of each form.

#include <array>
#include <string>

#include "CPacketFontInfo.h"
#include "MirrowConfig.h"
#include "TCfgElement.h"

namespace CmdPacket {

namespace OSDLattice {

inline constexpr int32_t kMaxBytes = 3600;
using Text = char[2 * kMaxBytes + 1];

// The first nLength bytes (at most 3600; pszLimitLine is logged when nLength is more) as text.
void ToText(const uint8_t (&abyLattice)[kMaxBytes], int32_t nLength, Text& acText, const char* pszLimitLine);
// The first nLength bytes (at most 3600) from the text; digits the text lacks read as 0.
void FromText(const Text& acText, int32_t nLength, uint8_t (&abyLattice)[kMaxBytes], const char* pszLimitLine);

}  // namespace OSDLattice

class CPacketOSDAddInfoCfg : public TCfgElement<CPacketOSDAddInfoCfg, OSDAddInfoCfgStruct> {
 public:
  // Also the name of the entries of the "OSDCfg" array of all user texts: each entry is written
  // as "AddInfo", and each is read from the first "AddInfo" child, as devices of this kind do.
  static constexpr const char* kElementName = "AddInfo";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("AddInfoLeftX", m_record.AddInfoLeftX).Bind("AddInfoLeftY", m_record.AddInfoLeftY);
  }
};

// What both text forms share: the defaults, the lattice text around the serialisation, the
// attributes after the characters and the font.
template <typename TDerived, typename TRecord>
class TOSDUserText : public TCfgElement<TDerived, TRecord> {
  using Base = TCfgElement<TDerived, TRecord>;

 public:
  int Serialize(SerializeObject::CSerializeXML& xml) override {
    m_acLattice[0] = '\0';
    if (xml.IsEncoding() && this->m_record.Valid == 1)
      OSDLattice::ToText(this->m_record.Lattice, this->m_record.LatticeLen, m_acLattice, TDerived::kWriteLimitLine);
    const int iResult = Base::Serialize(xml);
    if (xml.IsDecoding() && this->m_record.Valid == 1 && this->m_record.LatticeLen > 0)
      OSDLattice::FromText(m_acLattice, this->m_record.LatticeLen, this->m_record.Lattice, TDerived::kReadLimitLine);
    return iResult;
  }
  void SetDefaults() {
    this->m_record.CharSet = -1;
    this->m_record.Width = -1;
    this->m_record.Height = -1;
    this->m_record.LatticeLen = -1;
  }
  void BindChildren(CCfgChildList& children) { children.Element<CPacketFontInfo>(this->m_record.FontInfo); }

 protected:
  void BindLatticeAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("CharSet", this->m_record.CharSet)
        .Bind("Width", this->m_record.Width)
        .Bind("Height", this->m_record.Height)
        .Bind("LatticeLen", this->m_record.LatticeLen)
        .Bind("Lattice", m_acLattice);
  }

 private:
  OSDLattice::Text m_acLattice = {};
};

class CPacketOSDUserDef : public TOSDUserText<CPacketOSDUserDef, OSDUserDefStruct> {
 public:
  static constexpr const char* kWriteLimitLine = "CPacketOSDUserDef::Serialize Write i>=DVR_MAX_UERDEF_LATTICE_BUFSIZE\n";
  static constexpr const char* kReadLimitLine = "CPacketOSDUserDef::Serialize Read i>=DVR_MAX_UERDEF_LATTICE_BUFSIZE\n";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("UserDefInfo", m_record.UserDefInfo);
    BindLatticeAttributes(attributes);
  }
};

// The characters come first and each may be missing (it then stays 0); the five values after
// them decide whether the text counts.
class CPacketOSDUserDef_1 : public TOSDUserText<CPacketOSDUserDef_1, OSDUserDef1Struct> {
 public:
  static constexpr const char* kWriteLimitLine =
      "CPacketOSDUserDef_1::Serialize Write i>=DVR_MAX_UERDEF_LATTICE_BUFSIZE\n";
  static constexpr const char* kReadLimitLine =
      "CPacketOSDUserDef_1::Serialize Read i>=DVR_MAX_UERDEF_LATTICE_BUFSIZE\n";

  void BindAttributes(CCfgAttributeList& attributes) {
    static const std::array<std::string, 126> s_astrNames = [] {
      std::array<std::string, 126> astrNames;
      for (std::size_t i = 0; i < astrNames.size(); ++i) astrNames[i] = "UserDefInfo" + std::to_string(i);
      return astrNames;
    }();
    for (std::size_t i = 0; i < s_astrNames.size(); ++i)
      attributes.Optional(s_astrNames[i].c_str(), m_record.UserDefInfo[i]);
    BindLatticeAttributes(attributes);
  }
};

class CPacketOSDUserAllCfg : public TCfgElement<CPacketOSDUserAllCfg, OSDUserAllCfgStruct> {
 public:
  static constexpr const char* kElementName = "OsdUserAllCfg";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketOSDAddInfoCfg>("OSDCfg", m_record.OSDCfg)
        .Array<CPacketOSDUserDef>("OSDUserDef", m_record.OSDUserDef)
        .Array<CPacketOSDUserDef_1>("OSDUserDef_1", m_record.OSDUserDef_1);
  }
};

}  // namespace CmdPacket
