#pragma once

// Helpers of the XML serialiser tests: a buffer that an encode prints into, and small element
// classes with members of every kind.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CSerializeXML.h"
#include "ISerializeXMLObject.h"

namespace XmlTest {

// The declaration every encoded body starts with, and the four-space indent of one level.
inline const std::string kDeclaration =
    "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\" ?>\n";

// An element whose name is given and whose members are one attribute of each kind.
class CAllKinds : public SerializeObject::ISerializeXMLObject {
 public:
  int Serialize(SerializeObject::CSerializeXML& xml) override {
    m_aiResults[0] = xml.Attribute("Byte", m_byValue);
    m_aiResults[1] = xml.Attribute("Word", m_wValue);
    m_aiResults[2] = xml.Attribute("Int", m_iValue);
    m_aiResults[3] = xml.Attribute("DWord", m_dwValue);
    m_aiResults[4] = xml.Attribute("Long", m_qwValue);
    m_aiResults[5] = xml.Attribute("Float", m_fValue);
    m_aiResults[6] = xml.Attribute("Name", m_acName);
    return m_iResult;
  }

  uint8_t m_byValue = 0;
  uint16_t m_wValue = 0;
  int32_t m_iValue = 0;
  uint32_t m_dwValue = 0;
  uint64_t m_qwValue = 0;
  float m_fValue = 0;
  char m_acName[16] = {};
  int m_aiResults[7] = {-1, -1, -1, -1, -1, -1, -1};
  int m_iResult = 0;
};

// An element with a fixed name holding one nested object and one attribute after it.
class CHolder : public SerializeObject::ISerializeXMLObject {
 public:
  CHolder() { m_inner.SetCaption("Inner"); }
  int Serialize(SerializeObject::CSerializeXML& xml) override {
    m_iInnerResult = xml.Serialize(m_inner);
    m_iAfterResult = xml.Attribute("After", m_dwAfter);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "Holder";
    return 0;
  }

  CAllKinds m_inner;
  uint32_t m_dwAfter = 0;
  int m_iInnerResult = -1;
  int m_iAfterResult = -1;
};

// Encodes `object` inside <Command ID="id"> and returns the printed text (without the zero byte).
inline std::string Encode(SerializeObject::ISerializeXMLObject& object, const char* pszId = "1") {
  std::vector<char> buffer(1 << 16);
  SerializeObject::CSerializeXML xml;
  if (xml.Initialize(buffer.data(), static_cast<uint32_t>(buffer.size()),
                     SerializeObject::CSerializeXML::eModeEncode) != 0) {
    return "<init failed>";
  }
  if (pszId != nullptr) xml.SetAttributeValue(pszId);
  xml.Serialize(object);
  if (xml.Flush() != 0) return "<flush failed>";
  return std::string(buffer.data(), xml.GetUsedLength() - 1);
}

// Decodes `object` from the text (the object's element under the document's first element).
inline int Decode(const std::string& text, SerializeObject::ISerializeXMLObject& object) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  SerializeObject::CSerializeXML xml;
  if (xml.Initialize(buffer.data(), static_cast<uint32_t>(buffer.size()),
                     SerializeObject::CSerializeXML::eModeDecode) != 0) {
    return -1;
  }
  return xml.Serialize(object);
}

}  // namespace XmlTest
