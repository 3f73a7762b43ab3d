// The flattened body of a request (tagOnvifRequest::vecFields) and its look-ups.

#include <tinyxml.h>

#include "CVirtualOnvifDeviceImpl.h"
#include "TinyXmlText.h"

namespace DeviceSim {

namespace {

std::string LocalName(const std::string& strName) {
  const std::size_t colon = strName.find(':');
  return colon == std::string::npos ? strName : strName.substr(colon + 1);
}

std::string Join(const std::string& strPath, const std::string& strStep) {
  return strPath.empty() ? strStep : strPath + "/" + strStep;
}

void Walk(const TiXmlElement& stElement, const std::string& strPath,
          std::vector<std::pair<std::string, std::string>>& vecFields) {
  for (const TiXmlAttribute* pAttribute = stElement.FirstAttribute(); pAttribute != nullptr;
       pAttribute = pAttribute->Next()) {
    const std::string strName = pAttribute->Name();
    if (strName.rfind("xmlns", 0) == 0) continue;
    vecFields.emplace_back(Join(strPath, "@" + LocalName(strName)), pAttribute->Value());
  }
  for (const TiXmlNode* pChild = stElement.FirstChild(); pChild != nullptr;
       pChild = pChild->NextSibling()) {
    if (const TiXmlText* pText = pChild->ToText()) {
      vecFields.emplace_back(strPath, pText->Value());
    } else if (const TiXmlElement* pChildElement = pChild->ToElement()) {
      Walk(*pChildElement, Join(strPath, LocalName(pChildElement->Value())), vecFields);
    }
  }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> FlattenXml(const std::string& strXml) {
  std::vector<std::pair<std::string, std::string>> vecFields;
  TiXmlDocument document;
  TinyXmlText::Parse(document, strXml, TIXML_ENCODING_UTF8);
  if (const TiXmlElement* pRoot = document.RootElement()) Walk(*pRoot, "", vecFields);
  return vecFields;
}

std::optional<std::string> tagOnvifRequest::Field(const std::string& strPath) const {
  for (const auto& [strFieldPath, strValue] : vecFields) {
    if (strFieldPath == strPath) return strValue;
  }
  return std::nullopt;
}

std::vector<std::string> tagOnvifRequest::Fields(const std::string& strPath) const {
  std::vector<std::string> vecValues;
  for (const auto& [strFieldPath, strValue] : vecFields) {
    if (strFieldPath == strPath) vecValues.push_back(strValue);
  }
  return vecValues;
}

}  // namespace DeviceSim
