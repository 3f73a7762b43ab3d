#pragma once

// The attributes of one configuration element, bound in their XML order; the element's Serialize
// builds one list per call. Decoding reads them one by one and stops at the first missing one, so
// the members after it keep the values the element's reset gave them. Encoding writes them all.
//
//   CCfgAttributeList attributes(xml);
//   attributes.Bind("IPAddress", m_record.IPAddress).Bind("SubnetMask", m_record.SubnetMask);
//   bool bAllRead = attributes.IsComplete();

#include "CSerializeXML.h"

namespace CmdPacket {

class CCfgAttributeList {
 public:
  explicit CCfgAttributeList(SerializeObject::CSerializeXML& xml) : m_xml(xml) {}
  CCfgAttributeList(const CCfgAttributeList&) = delete;
  CCfgAttributeList& operator=(const CCfgAttributeList&) = delete;

  template <typename T>
  CCfgAttributeList& Bind(const char* pszName, T& member) {
    ++m_nCount;
    if (m_bComplete && m_xml.Attribute(pszName, member) != 0) m_bComplete = false;
    return *this;
  }

  // An attribute read when it is there and written always; its absence neither stops the reading
  // nor makes the list incomplete (a missing one keeps the member's reset value).
  template <typename T>
  CCfgAttributeList& Optional(const char* pszName, T& member) {
    m_xml.Attribute(pszName, member);
    return *this;
  }

  // Every bound attribute was read (decode) or written (encode).
  bool IsComplete() const { return m_bComplete; }
  // How many attributes the element binds.
  int Count() const { return m_nCount; }

 private:
  SerializeObject::CSerializeXML& m_xml;
  bool m_bComplete = true;
  int m_nCount = 0;
};

}  // namespace CmdPacket
