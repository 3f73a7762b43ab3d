#pragma once

// Converts text members between the suite's UTF-8 and the code page of the command bodies. The
// bodies declare GB2312 and carry GBK bytes; a body that declares UTF-8 is taken as it is. The XML
// serialiser owns one codec and hands it to every binding, so conversion happens there and
// nowhere else.

#include <cstddef>
#include <string>

namespace SerializeObject {

class CXmlTextCodec {
 public:
  enum eWireText { eWireGbk = 0, eWireUtf8 = 1 };

  void SetWireText(eWireText eText) { m_eWireText = eText; }
  eWireText GetWireText() const { return m_eWireText; }

  // UTF-8 text of `length` bytes to the wire's code page. A character the code page lacks, or a
  // byte that is no UTF-8, becomes "?". Pure ASCII is copied without a conversion.
  void ToWire(const char* pszText, std::size_t length, std::string& strOut) const;
  // Wire text (zero-terminated) to UTF-8; bytes that are no GBK become "?".
  void FromWire(const char* pszWire, std::string& strOut) const;

  // The length of the longest prefix of the UTF-8 text that has at most dwMaxBytes bytes and does
  // not end inside a character.
  static std::size_t CutUtf8(const char* pszText, std::size_t length, std::size_t maxBytes);

 private:
  eWireText m_eWireText = eWireGbk;
};

}  // namespace SerializeObject
