#pragma once

// The binding of one plain member to one attribute name, for every member type the protocol
// uses. Numbers are decimal text: 32-bit values travel as signed ("%d", so 0xFFFFFFFF is "-1"),
// 64-bit values as signed "%lld", floats with six decimals. Reading converts as
// CXmlNumberText::ParseInt32 does, then keeps the member's own width (300 read into a byte gives
// 44). Fixed text members are UTF-8 in the suite and the wire's code page in the body; a read
// text is cut to the member's size on a character boundary.
//
// A binding lives for one call and can sit on the stack:
//   SerializeObject::TSerializeXmlAttribute<uint32_t> binding(&m_dwValue, "Value");
// CSerializeXML::Attribute builds exactly that for a class's Serialize.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "CXmlNumberText.h"
#include "CXmlTextCodec.h"
#include "ISerializeXMLAttribute.h"
#include "tinyxml.h"

namespace SerializeObject {

namespace XmlAttributeDetail {

// The integer member types that travel as 32-bit decimal text; enumerations of the protocol are
// 32-bit as well.
template <typename T>
inline constexpr bool kIsNarrowInteger =
    std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t> || std::is_same_v<T, int32_t> ||
    std::is_same_v<T, uint32_t> || std::is_enum_v<T>;

}  // namespace XmlAttributeDetail

template <typename T>
class TSerializeXmlAttribute : public ISerializeXMLAttribute {
  static_assert(XmlAttributeDetail::kIsNarrowInteger<T> || std::is_same_v<T, uint64_t> ||
                    std::is_same_v<T, float>,
                "no attribute text form for this member type");
  static_assert(!std::is_enum_v<T> || sizeof(T) == 4, "enumerations travel as 32-bit values");

 public:
  TSerializeXmlAttribute(T* pMember, const char* pszName) : m_pszName(pszName), m_pMember(pMember) {}

  int Write(TiXmlElement* pElement, const CXmlTextCodec&) override {
    char acText[CXmlNumberText::kTextSize];
    if constexpr (std::is_same_v<T, uint64_t>) {
      CXmlNumberText::FormatInt64(static_cast<int64_t>(*m_pMember), acText);
    } else if constexpr (std::is_same_v<T, float>) {
      CXmlNumberText::FormatFloat(*m_pMember, acText);
    } else {
      CXmlNumberText::FormatInt32(static_cast<int32_t>(*m_pMember), acText);
    }
    pElement->SetAttribute(m_pszName, acText);
    return 0;
  }

  int Read(const TiXmlElement* pElement, const CXmlTextCodec&) override {
    const char* pszText = pElement->Attribute(m_pszName);
    if (pszText == nullptr) return 1;
    if constexpr (std::is_same_v<T, uint64_t>) {
      *m_pMember = static_cast<uint64_t>(CXmlNumberText::ParseInt64(pszText));
    } else if constexpr (std::is_same_v<T, float>) {
      *m_pMember = CXmlNumberText::ParseFloat(pszText);
    } else {
      // Keep the low bits of the saturated 32-bit value, as the member's width allows.
      uint32_t dwValue = static_cast<uint32_t>(CXmlNumberText::ParseInt32(pszText));
      if constexpr (std::is_enum_v<T>) {
        *m_pMember = static_cast<T>(static_cast<std::underlying_type_t<T>>(dwValue));
      } else {
        *m_pMember = static_cast<T>(dwValue);
      }
    }
    return 0;
  }

 private:
  const char* m_pszName;
  T* m_pMember;
};

// A fixed text member of N bytes (UTF-8, zero-terminated when shorter than N).
template <std::size_t N>
class TSerializeXmlAttribute<char[N]> : public ISerializeXMLAttribute {
  static_assert(N > 0);

 public:
  TSerializeXmlAttribute(char (*pMember)[N], const char* pszName)
      : m_pszName(pszName), m_pMember(pMember) {}

  int Write(TiXmlElement* pElement, const CXmlTextCodec& codec) override {
    const char* pText = *m_pMember;
    const void* pEnd = std::memchr(pText, 0, N);
    std::size_t length = pEnd != nullptr ? static_cast<const char*>(pEnd) - pText : N;
    std::string strWire;
    codec.ToWire(pText, length, strWire);
    pElement->SetAttribute(m_pszName, strWire.c_str());
    return 0;
  }

  int Read(const TiXmlElement* pElement, const CXmlTextCodec& codec) override {
    const char* pszText = pElement->Attribute(m_pszName);
    if (pszText == nullptr) return 1;
    std::string strText;
    codec.FromWire(pszText, strText);
    std::size_t length = CXmlTextCodec::CutUtf8(strText.data(), strText.size(), N - 1);
    std::memcpy(*m_pMember, strText.data(), length);
    (*m_pMember)[length] = '\0';
    return 0;
  }

 private:
  const char* m_pszName;
  char (*m_pMember)[N];
};

// A text block of a known size that the member points to. Its one use is the Base64 text of a
// binary block, which is ASCII and passes through unconverted.
template <>
class TSerializeXmlAttribute<char*> : public ISerializeXMLAttribute {
 public:
  TSerializeXmlAttribute(char** ppMember, const char* pszName, std::size_t blockSize)
      : m_pszName(pszName), m_ppMember(ppMember), m_blockSize(blockSize) {}

  int Write(TiXmlElement* pElement, const CXmlTextCodec&) override {
    pElement->SetAttribute(m_pszName, *m_ppMember != nullptr ? *m_ppMember : "");
    return 0;
  }

  int Read(const TiXmlElement* pElement, const CXmlTextCodec&) override {
    const char* pszText = pElement->Attribute(m_pszName);
    if (pszText == nullptr) return 1;
    if (*m_ppMember == nullptr || m_blockSize == 0) return 1;
    std::size_t length = std::strlen(pszText);
    if (length > m_blockSize - 1) length = m_blockSize - 1;
    std::memcpy(*m_ppMember, pszText, length);
    (*m_ppMember)[length] = '\0';
    return 0;
  }

 private:
  const char* m_pszName;
  char** m_ppMember;
  std::size_t m_blockSize;
};

}  // namespace SerializeObject
