#pragma once

// A fixed list of up to N members of one kind inside its owner's element, with a presence flag
// per entry. Object entries become the child elements caption_0 .. caption_(N-1) of the array's
// own element; integer entries (int32_t or uint32_t) its attributes of those names. Entries are
// found by name, so their order in a body does not matter; an entry the body lacks gets flag 0
// and keeps its value (one "Failed" line per entry, or one count in the thread's
// CMissingEntrySummary). Encoding writes only entries whose flag is 1.
//
//   SerializeObject::TSerializeXMLArray<CmdPacket::CPacketDDNS, 32> m_arrDDNS;  // in the class
//   m_arrDDNS.SetCaption("DDNS");                                              // constructor
//   xml & m_arrDDNS;                                                           // in Serialize

#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "CMissingEntrySummary.h"
#include "CSerializeXML.h"
#include "ISerializeXMLObject.h"
#include "SdkLog.h"

namespace SerializeObject {

template <typename T, int N>
class TSerializeXMLArray : public ISerializeXMLObject {
  static_assert(N > 0);
  static constexpr bool kIsInteger = std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t>;
  static_assert(kIsInteger || std::is_base_of_v<ISerializeXMLObject, T>,
                "array entries are objects or 32-bit integers");

 public:
  // The longest entry name, terminator included.
  static constexpr int kNameSize = 64;

  TSerializeXMLArray() {
    for (int i = 0; i < N; ++i) m_abPresent[i] = 1;
  }
  // The copy takes the caption, every flag and every entry (object entries keep their own
  // caption, see ISerializeXMLObject).
  TSerializeXMLArray(const TSerializeXMLArray&) = default;
  TSerializeXMLArray& operator=(const TSerializeXMLArray& other) {
    if (this == &other) return *this;
    m_pszArrayCaption = other.m_pszArrayCaption;
    for (int i = 0; i < N; ++i) {
      m_aElements[i] = other.m_aElements[i];
      m_abPresent[i] = other.m_abPresent[i];
    }
    return *this;
  }
  ~TSerializeXMLArray() override = default;

  int SetCaption(const char* pszCaption) override {
    if (pszCaption == nullptr) return 1;
    m_pszArrayCaption = pszCaption;
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = m_pszArrayCaption;
    return 0;
  }

  // 1 without a caption; otherwise 0 whatever happened to single entries.
  int Serialize(CSerializeXML& xml) override {
    if (m_pszArrayCaption == nullptr) return 1;
    char acName[kNameSize];
    for (int i = 0; i < N; ++i) {
      if (xml.IsDecoding()) {
        std::snprintf(acName, sizeof(acName), "%s_%d", m_pszArrayCaption, i);
        if (SerializeEntry(xml, i, acName) != 0) {
          m_abPresent[i] = 0;
          if (!CMissingEntrySummary::CountMissing()) SDK_LOG_FAILED();
        }
      } else if (xml.IsEncoding()) {
        if (m_abPresent[i] == 0) continue;
        std::snprintf(acName, sizeof(acName), "%s_%d", m_pszArrayCaption, i);
        if (SerializeEntry(xml, i, acName) != 0) {
          m_abPresent[i] = 0;
          SDK_LOG_FAILED();
        }
      } else {
        SDK_LOG_FAILED();
      }
    }
    return 0;
  }

  static constexpr int Count() { return N; }
  T& operator[](int i) { return m_aElements[i]; }
  const T& operator[](int i) const { return m_aElements[i]; }
  T& Element(int i) { return m_aElements[i]; }
  uint8_t& Present(int i) { return m_abPresent[i]; }
  uint8_t Present(int i) const { return m_abPresent[i]; }

 private:
  int SerializeEntry(CSerializeXML& xml, int i, const char* pszName) {
    if constexpr (kIsInteger) {
      return xml.Attribute(pszName, m_aElements[i]);
    } else {
      // The name is valid only while this entry serialises.
      m_aElements[i].SetCaption(pszName);
      int iResult = xml.Serialize(m_aElements[i]);
      m_aElements[i].SetCaption(nullptr);
      return iResult;
    }
  }

  const char* m_pszArrayCaption = nullptr;
  T m_aElements[N]{};
  uint8_t m_abPresent[N];
};

}  // namespace SerializeObject
