/*
 * Carries any XML element as a packet, so that a reply can be given as text instead of a packet
 * class of its own. FromBody parses a body and keeps its command element as a UTF-8 tree;
 * Serialize later walks that tree and writes it through the serializer, back in the wire's code
 * page. Each packet owns its tree and copies it when it is copied. Attributes and child elements
 * are carried; text between tags is not.
 */
#include "CXmlTreePacket.h"

#include <cstring>
#include <vector>

#include "CSerializeXML.h"
#include "CXmlNumberText.h"
#include "CXmlTextCodec.h"
#include "ISerializeXMLAttribute.h"

namespace DeviceSim {

namespace {

// One attribute whose value is UTF-8 text, written in the wire's code page.
class CTextBinding : public SerializeObject::ISerializeXMLAttribute {
 public:
  CTextBinding(const char* pszName, const char* pszValue) : m_pszName(pszName), m_pszValue(pszValue) {}
  int Write(TiXmlElement* pElement, const SerializeObject::CXmlTextCodec& codec) override {
    std::string strWire;
    codec.ToWire(m_pszValue, std::strlen(m_pszValue), strWire);
    pElement->SetAttribute(m_pszName, strWire.c_str());
    return 0;
  }
  // Reading is refused, since the value is a borrowed constant; trees are read by FromWire
  // instead.
  int Read(const TiXmlElement*, const SerializeObject::CXmlTextCodec&) override { return 1; }

 private:
  // Both pointers are borrowed from the tree's attribute, so a binding must not outlive it;
  // WriteContent uses each one within a single loop step.
  const char* m_pszName;
  const char* m_pszValue;
};

// Declared ahead because CTreeNode and WriteContent call each other, one level of the tree at a
// time.
int WriteContent(SerializeObject::CSerializeXML& xml, const TiXmlElement& element);

// A child element of the tree, named as it is.
class CTreeNode : public SerializeObject::ISerializeXMLObject {
 public:
  explicit CTreeNode(const TiXmlElement& element) : m_element(element) {}
  int Serialize(SerializeObject::CSerializeXML& xml) override { return WriteContent(xml, m_element); }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = m_element.Value();
    return 0;
  }

 private:
  const TiXmlElement& m_element;
};

int WriteContent(SerializeObject::CSerializeXML& xml, const TiXmlElement& element) {
  // The tree is only a source: a serializer in decoding mode gets an error and the tree stays as
  // it is.
  if (!xml.IsEncoding()) return 1;
  for (const TiXmlAttribute* pAttribute = element.FirstAttribute(); pAttribute != nullptr;
       pAttribute = pAttribute->Next()) {
    CTextBinding binding(pAttribute->Name(), pAttribute->Value());
    xml.Serialize(&binding);
  }
  for (const TiXmlElement* pChild = element.FirstChildElement(); pChild != nullptr;
       pChild = pChild->NextSiblingElement()) {
    CTreeNode node(*pChild);
    xml.Serialize(node);
  }
  return 0;
}

// A copy of a tree with every attribute's text read from the wire's code page.
std::unique_ptr<TiXmlElement> FromWire(const TiXmlElement& source,
                                       const SerializeObject::CXmlTextCodec& codec) {
  auto pCopy = std::make_unique<TiXmlElement>(source.Value());
  for (const TiXmlAttribute* pAttribute = source.FirstAttribute(); pAttribute != nullptr;
       pAttribute = pAttribute->Next()) {
    std::string strText;
    codec.FromWire(pAttribute->Value(), strText);
    pCopy->SetAttribute(pAttribute->Name(), strText.c_str());
  }
  for (const TiXmlElement* pChild = source.FirstChildElement(); pChild != nullptr;
       pChild = pChild->NextSiblingElement()) {
    // LinkEndChild takes ownership of the child, hence the release.
    pCopy->LinkEndChild(FromWire(*pChild, codec).release());
  }
  return pCopy;
}

}  // namespace

CXmlTreePacket::CXmlTreePacket(uint32_t dwCommandID, const TiXmlElement& element)
    : IPacketBase(dwCommandID), m_pElement(static_cast<TiXmlElement*>(element.Clone())) {}

CXmlTreePacket::CXmlTreePacket(const CXmlTreePacket& other)
    : IPacketBase(other), m_pElement(static_cast<TiXmlElement*>(other.m_pElement->Clone())) {}

CXmlTreePacket& CXmlTreePacket::operator=(const CXmlTreePacket& other) {
  // Without this test, self-assignment would clone and replace the tree for nothing.
  if (this != &other) {
    IPacketBase::operator=(other);
    m_pElement.reset(static_cast<TiXmlElement*>(other.m_pElement->Clone()));
  }
  return *this;
}

CXmlTreePacket::~CXmlTreePacket() = default;

std::unique_ptr<CXmlTreePacket> CXmlTreePacket::FromBody(const std::string& strBody) {
  std::vector<char> text(strBody.begin(), strBody.end());
  // The parser gets a writable copy with its terminating NUL, and the size passed counts that NUL:
  // a body of 10 characters gives 11.
  text.push_back('\0');
  SerializeObject::CSerializeXML xml;
  if (xml.Initialize(text.data(), static_cast<uint32_t>(text.size()),
                     SerializeObject::CSerializeXML::eModeDecode) != 0) {
    return nullptr;
  }
  char acId[SerializeObject::CSerializeXML::kIdTextSize];
  if (xml.GetAttributeValue(acId) != 0) return nullptr;
  const TiXmlElement* pCommand = xml.GetDocument().FirstChildElement("Command");
  // Only the first element under Command becomes the packet; a body without one yields null, as
  // does one that cannot be parsed or has no command id.
  const TiXmlElement* pElement = pCommand != nullptr ? pCommand->FirstChildElement() : nullptr;
  if (pElement == nullptr) return nullptr;
  std::unique_ptr<TiXmlElement> pUtf8 = FromWire(*pElement, xml.GetTextCodec());
  // The cast keeps the bits of a negative id: -1 becomes 0xFFFFFFFF.
  return std::make_unique<CXmlTreePacket>(
      static_cast<uint32_t>(SerializeObject::CXmlNumberText::ParseInt32(acId)), *pUtf8);
}

int CXmlTreePacket::Serialize(SerializeObject::CSerializeXML& xml) {
  return WriteContent(xml, *m_pElement);
}

int CXmlTreePacket::GetCaption(const char*& pszCaption) const {
  pszCaption = m_pElement->Value();
  return 0;
}

}  // namespace DeviceSim
