#pragma once

// The XML serialiser of the command bodies, on TinyXML. One object becomes one element, its plain
// members attributes of that element (through bindings), its member objects child elements. The
// same Serialize of a class serves both directions: mode 2 writes (encode), mode 1 reads
// (decode).
//
// Writing a message:
//   xml.Initialize(pBody, dwCapacity, CSerializeXML::eModeEncode);
//   xml.SetAttributeValue("14");      // the envelope <Command ID="14">
//   xml.Serialize(packet);            // <GetCfg .../> inside it
//   xml.Flush();                      // printed text and one zero byte, GetUsedLength() bytes
// Reading one:
//   xml.Initialize(pBody, dwLength, CSerializeXML::eModeDecode);
//   xml.GetAttributeValue(acId);      // the envelope's ID as text
//   xml.Serialize(packet);            // enters the packet's element and lets it read itself
//   xml.Reset();
// Inside a class's Serialize:
//   xml.Attribute("MainCmd", m_dwMainCmd);   // status: 0 read or written, 1 absent
//   xml & m_cfgInfo;                          // a nested object, result ignored
//
// Decoding never fails on a missing element or attribute: the member keeps its value and only the
// status tells. Text members are converted between UTF-8 and the body's code page here and only
// here (CXmlTextCodec). Used from one thread at a time, one message at a time.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CXmlTextCodec.h"
#include "ISerializeXMLAttribute.h"
#include "ISerializeXMLObject.h"
#include "TSerializeXmlAttribute.h"
#include "tinyxml.h"

namespace SerializeObject {

class CSerializeXML {
 public:
  enum eMode { eModeNone = 0, eModeDecode = 1, eModeEncode = 2 };
  // Callers give GetAttributeValue a buffer of this size (63 characters and the terminator).
  static constexpr std::size_t kIdTextSize = 64;
  // A received body nested deeper than this is not parsed: the parser recurses once per level,
  // and a peer could otherwise exhaust the receiving thread's stack.
  static constexpr int kMaxElementDepth = 256;

  CSerializeXML();
  virtual ~CSerializeXML();
  CSerializeXML(const CSerializeXML&) = delete;
  CSerializeXML& operator=(const CSerializeXML&) = delete;

  // Starts a message over the caller's buffer (not owned). Encode: an empty document with the
  // declaration (1.0, GB2312, standalone). Decode: parses the text, which ends at its first zero
  // byte or at dwSize; the parse outcome is not looked at (reads then find nothing). 1 for a mode
  // other than 1 or 2, a null buffer or size 0 (nothing changes).
  int Initialize(char* pBuffer, uint32_t dwSize, int iMode);
  // Creates the envelope element "Command" with ID = pszId as the current element; 1 (logged)
  // when an element is already current.
  int SetAttributeValue(const char* pszId);
  // The ID text of the first "Command" element of the document, cut to 63 characters; 1 when
  // there is none or it has no ID.
  int GetAttributeValue(char (&acId)[kIdTextSize]) const;
  // Links what is open into the document and prints it into the buffer: the text and its zero
  // byte must leave at least one byte of the buffer free, else 1 (logged, buffer untouched).
  int Flush();
  // Back to mode 0: buffer, sizes and cursor cleared, every node freed.
  void Reset();

  // The printed text's length plus its terminator after a successful Flush; 0 otherwise.
  uint32_t GetUsedLength() const { return m_dwUsedLength; }
  int GetMode() const { return m_iMode; }
  bool IsEncoding() const { return m_iMode == eModeEncode; }
  bool IsDecoding() const { return m_iMode == eModeDecode; }
  const CXmlTextCodec& GetTextCodec() const { return m_codec; }
  // The parsed (decode) or built (encode) document, for a reader that walks the tree itself (the
  // virtual device keeps configuration blocks as element trees).
  const TiXmlDocument& GetDocument() const { return m_document; }

  // A nested object as a child element: 1 when its element cannot be entered (a missing element
  // leaves the whole object as it was, without calling it), else the object's own result.
  int Serialize(ISerializeXMLObject& object);
  CSerializeXML& operator&(ISerializeXMLObject& object) {
    Serialize(object);
    return *this;
  }
  // A nested object as the iOccurrence-th (0 first) child element of the current element that
  // carries the object's name, for lists whose entries all have one name: 1 when there is no such
  // child (decode). Encoding appends the element as Serialize does.
  int SerializeOccurrence(ISerializeXMLObject& object, int iOccurrence);
  // An attribute of the current element through a binding; a null binding counts as a failed
  // member.
  int Serialize(ISerializeXMLAttribute* pBinding);
  int Serialize(ISerializeXMLAttribute& binding) { return Serialize(&binding); }
  CSerializeXML& operator&(ISerializeXMLAttribute* pBinding) {
    Serialize(pBinding);
    return *this;
  }
  CSerializeXML& operator&(ISerializeXMLAttribute& binding) {
    Serialize(&binding);
    return *this;
  }
  // Encodes one binding onto the current element whatever the mode.
  int Write(ISerializeXMLAttribute* pBinding);

  // One member as an attribute of the current element, without a heap binding: 0 written or
  // read, 1 absent (decode) or no element.
  template <typename T>
  int Attribute(const char* pszName, T& member) {
    TSerializeXmlAttribute<T> binding(&member, pszName);
    return Serialize(&binding);
  }
  // A zero-terminated text block of blockSize bytes that *ppBlock points to.
  int TextBlock(const char* pszName, char*& pBlock, std::size_t blockSize) {
    TSerializeXmlAttribute<char*> binding(&pBlock, pszName, blockSize);
    return Serialize(&binding);
  }

  // The element cursor. EncoderBegin opens a new element named by the object's caption;
  // EncoderEnd links it into its parent (or the document). DecoderBegin enters the object's
  // element under the current one, also one level deeper; DecoderEnd steps back out.
  int EncoderBegin(ISerializeXMLObject& object);
  int EncoderEnd();
  int DecoderBegin(ISerializeXMLObject& object);
  int DecoderEnd();

  CSerializeXML* GetObject() { return this; }

 private:
  int Read(ISerializeXMLAttribute* pBinding);
  void ClearCursor();
  static bool NestingWithinLimit(const char* pText, std::size_t length);

  char* m_pBuffer = nullptr;
  uint32_t m_dwSize = 0;
  uint32_t m_dwUsedLength = 0;
  int m_iMode = eModeNone;
  TiXmlElement* m_pCurrent = nullptr;
  TiXmlDocument m_document;
  // The element pushed last is the back. In encode mode these and the current element are not yet
  // linked into the tree; ClearCursor frees them when a message is abandoned half written.
  std::vector<TiXmlElement*> m_stack;
  CXmlTextCodec m_codec;
};

}  // namespace SerializeObject
