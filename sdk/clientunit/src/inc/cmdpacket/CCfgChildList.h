#pragma once

// The child elements and arrays of one configuration element, bound in their XML order to the
// sub-records of the element's API record. Each child is serialised through an object of its
// class built for this one call: encoding fills it from the sub-record, decoding copies it back
// into the sub-record, and a child (or array entry) that the reply lacks reads as its class's
// defaults, never as an earlier reply's values. Array objects are built the same way, with every
// presence flag set, so an entry missing from one reply is still sent by a later set. A list made
// without a serialiser fills every sub-record with its child's defaults (an element's reset).
//
//   CCfgChildList children(xml);
//   children.Element<CPacketNetEth>("NetEth", m_record.NetEth)   // named by this container
//       .Element<CPacketPPPoEIF>(m_record.PPPoEIF)               // names itself
//       .Array<CPacketDDNS>("DDNS", m_record.DDNS)               // DDNS_0 ... DDNS_31
//       .Numbers("Reserve", m_record.Reserve);                   // Reserve_0 ... as attributes
//
// The objects live on the heap: some blocks' arrays are far larger than a thread's stack.

#include <cstdint>
#include <memory>

#include "CSerializeXML.h"
#include "TSerializeXMLArray.h"

namespace CmdPacket {

class CCfgChildList {
 public:
  // Without a serialiser: fills the sub-records with the children's defaults.
  CCfgChildList() = default;
  explicit CCfgChildList(SerializeObject::CSerializeXML& xml) : m_pXml(&xml) {}
  CCfgChildList(const CCfgChildList&) = delete;
  CCfgChildList& operator=(const CCfgChildList&) = delete;

  // A child whose class gives its own element name.
  template <typename TChild>
  CCfgChildList& Element(typename TChild::Record& record) {
    return Element<TChild>(nullptr, record);
  }
  // A child named by its container (pszCaption must outlive the call: a string constant).
  template <typename TChild>
  CCfgChildList& Element(const char* pszCaption, typename TChild::Record& record) {
    auto pChild = std::make_unique<TChild>();
    if (m_pXml == nullptr || m_pXml->IsDecoding()) {
      int iResult = 1;
      if (m_pXml != nullptr) {
        if (pszCaption != nullptr) pChild->SetCaption(pszCaption);
        iResult = m_pXml->Serialize(*pChild);
        Note(iResult);
      }
      if (iResult != 0) pChild->ResetRecord();
      record = pChild->m_record;
    } else if (m_pXml->IsEncoding()) {
      if (pszCaption != nullptr) pChild->SetCaption(pszCaption);
      pChild->m_record = record;
      m_pXml->Serialize(*pChild);
    }
    return *this;
  }
  // An array of N element objects, entries named "<caption>_<index>".
  template <typename TChild, int N>
  CCfgChildList& Array(const char* pszCaption, typename TChild::Record (&records)[N]) {
    if (m_pXml == nullptr) {
      auto pDefault = std::make_unique<TChild>();
      pDefault->ResetRecord();
      for (int i = 0; i < N; ++i) records[i] = pDefault->m_record;
      return *this;
    }
    auto pArray = std::make_unique<SerializeObject::TSerializeXMLArray<TChild, N>>();
    pArray->SetCaption(pszCaption);
    if (m_pXml->IsEncoding()) {
      for (int i = 0; i < N; ++i) (*pArray)[i].m_record = records[i];
    }
    int iResult = m_pXml->Serialize(*pArray);
    if (m_pXml->IsDecoding()) {
      for (int i = 0; i < N; ++i) {
        if (iResult != 0 || pArray->Present(i) == 0) (*pArray)[i].ResetRecord();
        records[i] = (*pArray)[i].m_record;
      }
      Note(iResult);
    }
    return *this;
  }
  // An array of N 32-bit numbers: attributes "<caption>_<index>" of one element "<caption>".
  template <typename TNumber, int N>
  CCfgChildList& Numbers(const char* pszCaption, TNumber (&values)[N]) {
    if (m_pXml == nullptr) {
      for (int i = 0; i < N; ++i) values[i] = 0;
      return *this;
    }
    auto pArray = std::make_unique<SerializeObject::TSerializeXMLArray<TNumber, N>>();
    pArray->SetCaption(pszCaption);
    if (m_pXml->IsEncoding()) {
      for (int i = 0; i < N; ++i) (*pArray)[i] = values[i];
    }
    int iResult = m_pXml->Serialize(*pArray);
    if (m_pXml->IsDecoding()) {
      for (int i = 0; i < N; ++i) values[i] = (*pArray)[i];
      Note(iResult);
    }
    return *this;
  }

  // Decoding: at least one child's element was found / every child's element was found.
  bool AnyFound() const { return m_nFound > 0; }
  bool AllFound() const { return m_nFound == m_nCount; }

 private:
  void Note(int iResult) {
    ++m_nCount;
    if (iResult == 0) ++m_nFound;
  }

  SerializeObject::CSerializeXML* m_pXml = nullptr;
  int m_nCount = 0;
  int m_nFound = 0;
};

}  // namespace CmdPacket
