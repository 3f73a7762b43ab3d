#pragma once

// An element tree for the tests, printed as the library's printer writes it (attributes in the
// order given, four spaces a level, an element without children closed with " />"), so that large
// golden elements are built in loops instead of written out.
//
//   CfgTest::XmlElement("DVRID").Attr("DvrID", 7).Print()   ->   <DVRID DvrID="7" />

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace CfgTest {

class XmlElement {
 public:
  explicit XmlElement(std::string strName = {}) : m_strName(std::move(strName)) {}

  XmlElement& Attr(const std::string& strName, const std::string& strValue) {
    m_attributes.emplace_back(strName, strValue);
    return *this;
  }
  XmlElement& Attr(const std::string& strName, const char* pszValue) {
    return Attr(strName, std::string(pszValue));
  }
  // Numbers as the library writes 32-bit values: signed decimal.
  XmlElement& Attr(const std::string& strName, int64_t llValue) {
    return Attr(strName, std::to_string(llValue));
  }
  XmlElement& Attr(const std::string& strName, int iValue) {
    return Attr(strName, static_cast<int64_t>(iValue));
  }
  XmlElement& Child(XmlElement child) {
    m_children.push_back(std::move(child));
    return *this;
  }
  XmlElement& Named(std::string strName) {
    m_strName = std::move(strName);
    return *this;
  }

  // Without a line feed after the last line.
  std::string Print(int iLevel = 0) const {
    std::string strIndent(4 * iLevel, ' ');
    std::string strText = strIndent + "<" + m_strName;
    for (const auto& attribute : m_attributes) {
      strText += " " + attribute.first + "=\"" + attribute.second + "\"";
    }
    if (m_children.empty()) return strText + " />";
    strText += ">\n";
    for (const XmlElement& child : m_children) strText += child.Print(iLevel + 1) + "\n";
    return strText + strIndent + "</" + m_strName + ">";
  }

 private:
  std::string m_strName;
  std::vector<std::pair<std::string, std::string>> m_attributes;
  std::vector<XmlElement> m_children;
};

}  // namespace CfgTest
