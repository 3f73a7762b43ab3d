/*
 * Moves objects to and from a TinyXML document on behalf of a caller's buffer. Initialize sets the
 * mode and, for decoding, parses the buffer; Serialize then enters an element, lets the object's
 * SerializeEntry work on it and leaves it again. m_pCurrent is the element that attributes apply
 * to and m_stack holds the ones to return to, so a successful begin needs its end. An encoder may
 * open a Command root with SetAttributeValue, and finishes with Flush, which prints the tree into
 * the buffer. Attribute bindings receive the codec, which stays on GBK unless the parsed
 * declaration names UTF-8.
 */
#include "CSerializeXML.h"

#include <cstring>
#include <new>
#include <string>
#include <strings.h>

#include "SdkLog.h"
#include "TinyXmlText.h"

namespace SerializeObject {

namespace {

// An element allocated for the tree, or null when memory runs out.
TiXmlElement* NewElement(const char* pszName, bool& bThrew) {
  bThrew = false;
  // The nothrow form covers only the element's own block; its constructor allocates the name
  // separately and can still throw.
  try {
    return new (std::nothrow) TiXmlElement(pszName);
  } catch (...) {
    bThrew = true;
    return nullptr;
  }
}

}  // namespace

CSerializeXML::CSerializeXML() = default;

CSerializeXML::~CSerializeXML() { Reset(); }

// Ownership follows Parent(): the document or a parent element frees what is linked to it, so only
// elements without a parent are deleted here. In decode mode the cursor points into the parsed
// document and nothing is deleted.
void CSerializeXML::ClearCursor() {
  if (m_iMode == eModeEncode) {
    // Elements still open in encode mode belong to no tree yet.
    if (m_pCurrent != nullptr && m_pCurrent->Parent() == nullptr) delete m_pCurrent;
    for (TiXmlElement* pElement : m_stack) {
      if (pElement->Parent() == nullptr) delete pElement;
    }
  }
  m_pCurrent = nullptr;
  m_stack.clear();
}

// TinyXML parses nested elements by recursion, so the depth is bounded before the parser sees the
// text. For an element holding one empty element the count runs 1, 2, back to 1 at the empty one's
// slash, and 0 at the closing tag.
bool CSerializeXML::NestingWithinLimit(const char* pText, std::size_t length) {
  // An upper bound of the parser's nesting: every "<" that opens a tag counts one level, "</"
  // and "/>" close one. Comments, declarations and text can only make the count larger.
  int iDepth = 0;
  std::size_t i = 0;
  while (i < length) {
    if (pText[i] != '<') {
      ++i;
      continue;
    }
    ++i;
    if (i < length && pText[i] == '/') {
      --iDepth;
      continue;
    }
    if (i < length && (pText[i] == '?' || pText[i] == '!')) continue;
    if (++iDepth > kMaxElementDepth) return false;
    // Quoted attribute values are stepped over, so a ">" or "/" inside one neither ends the tag
    // nor closes a level.
    char cQuote = 0;
    char cLast = 0;
    for (; i < length; ++i) {
      char c = pText[i];
      if (cQuote != 0) {
        if (c == cQuote) cQuote = 0;
      } else if (c == '"' || c == '\'') {
        cQuote = c;
      } else if (c == '>') {
        if (cLast == '/') --iDepth;
        ++i;
        break;
      }
      cLast = c;
    }
  }
  return true;
}

int CSerializeXML::Initialize(char* pBuffer, uint32_t dwSize, int iMode) {
  if ((iMode != eModeDecode && iMode != eModeEncode) || pBuffer == nullptr || dwSize == 0) {
    return 1;
  }
  // Has to run while m_iMode still holds the old mode, which decides whether open elements are
  // deleted.
  ClearCursor();
  m_dwUsedLength = 0;
  m_pBuffer = pBuffer;
  m_dwSize = dwSize;
  m_iMode = iMode;
  m_document.Clear();
  m_codec.SetWireText(CXmlTextCodec::eWireGbk);

  if (iMode == eModeEncode) {
    TiXmlDeclaration* pDeclaration = nullptr;
    try {
      pDeclaration = new (std::nothrow) TiXmlDeclaration("1.0", "GB2312", "yes");
    } catch (...) {
      SDK_LOG_FAILED();
      return 1;
    }
    if (pDeclaration == nullptr) {
      SDK_LOG_FAILED();
      return 1;
    }
    m_document.LinkEndChild(pDeclaration);
    return 0;
  }

  // The body ends at the first zero byte, or fills the whole buffer if there is none.
  const void* pZero = std::memchr(pBuffer, 0, dwSize);
  std::size_t length = pZero != nullptr ? static_cast<const char*>(pZero) - pBuffer : dwSize;
  // A body nested too deep still returns 0 but leaves the document empty; the failure shows later,
  // when GetAttributeValue or DecoderBegin finds no element.
  if (!NestingWithinLimit(pBuffer, length)) {
    SDK_LOG_FAILED();
    return 0;
  }
  try {
    // The body's bytes are taken one for one (legacy encoding) whatever it declares: parsing GBK
    // text as UTF-8 would let a lead byte swallow the quote that ends an attribute.
    // Parsed from a padded copy: the parser's entity check reads a few bytes ahead, past the end of
    // a body that stops inside "&#x".
    TinyXmlText::Parse(m_document, std::string_view(pBuffer, length), TIXML_ENCODING_LEGACY);
  } catch (...) {
    SDK_LOG_FAILED();
    m_document.Clear();
    return 0;
  }
  // Only the first declaration is looked at; if it names no UTF-8, the GBK setting made above
  // stands.
  for (const TiXmlNode* pNode = m_document.FirstChild(); pNode != nullptr;
       pNode = pNode->NextSibling()) {
    const TiXmlDeclaration* pDeclaration = pNode->ToDeclaration();
    if (pDeclaration == nullptr) continue;
    const char* pszEncoding = pDeclaration->Encoding();
    if (pszEncoding != nullptr &&
        (strcasecmp(pszEncoding, "UTF-8") == 0 || strcasecmp(pszEncoding, "UTF8") == 0)) {
      m_codec.SetWireText(CXmlTextCodec::eWireUtf8);
    }
    break;
  }
  return 0;
}

// Opens the root that later objects are nested in, and is refused while an element is open. The
// root stays without a parent until Flush links it; if Flush never comes, ClearCursor deletes it
// in encode mode.
int CSerializeXML::SetAttributeValue(const char* pszId) {
  if (m_pCurrent != nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  bool bThrew = false;
  TiXmlElement* pElement = NewElement("Command", bThrew);
  if (pElement == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  pElement->SetAttribute("ID", pszId != nullptr ? pszId : "");
  m_pCurrent = pElement;
  return 0;
}

// An ID that is too long is cut to kIdTextSize - 1 bytes and still terminated. Without a Command
// element or its ID the result is 1 and acId is not touched.
int CSerializeXML::GetAttributeValue(char (&acId)[kIdTextSize]) const {
  const TiXmlElement* pCommand = m_document.FirstChildElement("Command");
  if (pCommand == nullptr) return 1;
  const char* pszId = pCommand->Attribute("ID");
  if (pszId == nullptr) return 1;
  std::size_t length = std::strlen(pszId);
  if (length > kIdTextSize - 1) length = kIdTextSize - 1;
  std::memcpy(acId, pszId, length);
  acId[length] = '\0';
  return 0;
}

int CSerializeXML::Flush() {
  if (m_pCurrent != nullptr) {
    m_document.LinkEndChild(m_pCurrent);
    m_pCurrent = nullptr;
  }
  TiXmlPrinter printer;
  try {
    if (!m_document.Accept(&printer)) return 1;
  } catch (...) {
    return 1;
  }
  // Size() leaves out the terminating zero, hence the + 1 below. With a fresh buffer of 100 bytes,
  // 98 characters sum to 99 and pass, while 99 characters reach 100 and are refused before
  // anything is copied.
  std::size_t length = printer.Size();
  // One byte of the buffer always stays free; the sum is taken in 64 bits.
  if (m_pBuffer == nullptr ||
      static_cast<uint64_t>(m_dwUsedLength) + length + 1 >= static_cast<uint64_t>(m_dwSize)) {
    SDK_LOG_FAILED();
    return 1;
  }
  std::memcpy(m_pBuffer, printer.CStr(), length + 1);
  m_dwUsedLength = static_cast<uint32_t>(length + 1);
  return 0;
}

void CSerializeXML::Reset() {
  ClearCursor();
  m_pBuffer = nullptr;
  m_dwSize = 0;
  m_dwUsedLength = 0;
  m_iMode = eModeNone;
  m_document.Clear();
  m_codec.SetWireText(CXmlTextCodec::eWireGbk);
}

// The end call runs even if SerializeEntry fails, so the cursor goes back to the parent and the
// entry's result is still returned. A failed begin has moved nothing and needs no end.
int CSerializeXML::Serialize(ISerializeXMLObject& object) {
  if (m_iMode == eModeDecode) {
    int iResult = DecoderBegin(object);
    if (iResult != 0) return iResult;
    iResult = object.SerializeEntry(*this);
    DecoderEnd();
    return iResult;
  }
  if (m_iMode == eModeEncode) {
    int iResult = EncoderBegin(object);
    if (iResult != 0) return iResult;
    iResult = object.SerializeEntry(*this);
    EncoderEnd();
    return iResult;
  }
  SDK_LOG_FAILED();
  return 1;
}

// Decodes one of several children with the same caption, counted from 0, so occurrence 2 is the
// third. Unlike DecoderBegin it does not look inside a wrapping element. When encoding, the index
// plays no part, because each Serialize call appends a new element.
int CSerializeXML::SerializeOccurrence(ISerializeXMLObject& object, int iOccurrence) {
  if (m_iMode != eModeDecode) return Serialize(object);
  TiXmlElement* pParent = m_pCurrent != nullptr ? m_pCurrent : m_document.FirstChildElement();
  const char* pszCaption = nullptr;
  if (pParent == nullptr || iOccurrence < 0 || object.GetCaption(pszCaption) != 0 ||
      pszCaption == nullptr) {
    return 1;
  }
  TiXmlElement* pFound = pParent->FirstChildElement(pszCaption);
  for (int i = 0; i < iOccurrence && pFound != nullptr; ++i) {
    pFound = pFound->NextSiblingElement(pszCaption);
  }
  if (pFound == nullptr) return 1;
  try {
    // DecoderEnd returns to this parent, so the push must succeed before the cursor moves.
    m_stack.push_back(pParent);
  } catch (...) {
    return 1;
  }
  m_pCurrent = pFound;
  int iResult = object.SerializeEntry(*this);
  DecoderEnd();
  return iResult;
}

int CSerializeXML::Serialize(ISerializeXMLAttribute* pBinding) {
  if (pBinding == nullptr) return 1;
  if (m_iMode == eModeDecode) return Read(pBinding);
  if (m_iMode == eModeEncode) return Write(pBinding);
  SDK_LOG_FAILED();
  return 1;
}

int CSerializeXML::Read(ISerializeXMLAttribute* pBinding) {
  if (m_pCurrent == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  return pBinding->Read(m_pCurrent, m_codec);
}

int CSerializeXML::Write(ISerializeXMLAttribute* pBinding) {
  if (pBinding == nullptr) return 1;
  if (m_pCurrent == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  return pBinding->Write(m_pCurrent, m_codec);
}

int CSerializeXML::EncoderBegin(ISerializeXMLObject& object) {
  const char* pszCaption = nullptr;
  if (object.GetCaption(pszCaption) != 0 || pszCaption == nullptr) return 1;
  bool bThrew = false;
  TiXmlElement* pElement = NewElement(pszCaption, bThrew);
  if (pElement == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  // At the top level nothing is pushed, and EncoderEnd takes the empty stack as the sign to link
  // to the document. The new element has no owner yet, so a failed push must delete it.
  if (m_pCurrent != nullptr) {
    try {
      m_stack.push_back(m_pCurrent);
    } catch (...) {
      delete pElement;
      SDK_LOG_FAILED();
      return 1;
    }
  }
  m_pCurrent = pElement;
  return 0;
}

// Links the finished element only now, after its attributes and children are in place. An object
// inside Command pops Command, becomes its last child and leaves Command as the cursor for the
// next object.
int CSerializeXML::EncoderEnd() {
  if (m_pCurrent == nullptr) return 0;
  if (!m_stack.empty()) {
    TiXmlElement* pParent = m_stack.back();
    m_stack.pop_back();
    pParent->LinkEndChild(m_pCurrent);
    m_pCurrent = pParent;
    return 0;
  }
  m_document.LinkEndChild(m_pCurrent);
  m_pCurrent = nullptr;
  return 0;
}

// Starts from the current element, or from the root if there is none. The root's own name is never
// compared with the caption; the search begins with its children.
int CSerializeXML::DecoderBegin(ISerializeXMLObject& object) {
  TiXmlElement* pCurrent = m_pCurrent;
  if (pCurrent == nullptr) {
    pCurrent = m_document.FirstChildElement();
    if (pCurrent == nullptr) return 1;
  }
  const char* pszCaption = nullptr;
  if (object.GetCaption(pszCaption) != 0 || pszCaption == nullptr) return 1;

  TiXmlElement* pParent = pCurrent;
  TiXmlElement* pFound = pCurrent->FirstChildElement(pszCaption);
  if (pFound == nullptr) {
    // A peer may wrap the object in one extra element.
    pParent = pCurrent->FirstChildElement();
    if (pParent == nullptr) return 1;
    pFound = pParent->FirstChildElement(pszCaption);
    if (pFound == nullptr) return 1;
  }
  try {
    m_stack.push_back(pParent);
  } catch (...) {
    return 1;
  }
  m_pCurrent = pFound;
  return 0;
}

// Lands on the element in which the child was found. After a search from the top that is the root
// or the wrapper, not null, so the next object is looked up from there.
int CSerializeXML::DecoderEnd() {
  m_pCurrent = nullptr;
  if (!m_stack.empty()) {
    m_pCurrent = m_stack.back();
    m_stack.pop_back();
  }
  return 0;
}

}  // namespace SerializeObject
