/*
 * Reads the P2P client's settings from the attributes of the P2P element under Config. A file that
 * does not load or a missing element leaves the default settings, and a missing attribute reads as
 * empty text or 0, so the caller gets no error in either case.
 */
#include "CP2PSettings.h"

#include <tinyxml.h>

#include <cstdlib>

#include "CXmlFile.h"

namespace Orvane {

CP2PSettings CP2PSettings::Load(const std::string& strConfigXmlPath) {
  CP2PSettings stSettings;
  TiXmlDocument document;
  if (!KestoPlatform::CXmlFile::Load(strConfigXmlPath, document)) return stSettings;
  TiXmlElement* pRoot = KestoPlatform::CXmlFile::Root(document, "Config");
  const TiXmlElement* pP2P = pRoot != nullptr ? pRoot->FirstChildElement("P2P") : nullptr;
  if (pP2P == nullptr) return stSettings;
  auto text = [pP2P](const char* pszName) {
    const char* pszValue = pP2P->Attribute(pszName);
    return std::string(pszValue != nullptr ? pszValue : "");
  };
  // Decimal only: strtoll stops at the first character that does not fit, so "12ab" gives 12 and
  // "0x10" gives 0.
  auto number = [pP2P](const char* pszName) -> long long {
    const char* pszValue = pP2P->Attribute(pszName);
    return pszValue != nullptr ? std::strtoll(pszValue, nullptr, 10) : 0;
  };
  // Parsing in 64 bits keeps codes above the signed 32-bit range, such as 4000000000.
  stSettings.dwAccessCode = static_cast<uint32_t>(number("accessCode"));
  stSettings.strAuthText1 = text("authText1");
  stSettings.strAuthText2 = text("authText2");
  stSettings.strAuthText3 = text("authText3");
  stSettings.nAuthValue1 = static_cast<int32_t>(number("authValue1"));
  stSettings.nAuthValue2 = static_cast<int32_t>(number("authValue2"));
  return stSettings;
}

}  // namespace Orvane
