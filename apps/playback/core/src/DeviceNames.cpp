#include "DeviceNames.h"

#include <tinyxml.h>

#include "CXmlFile.h"

namespace Ostrel {

std::map<std::string, std::string> ReadDeviceNames(const std::string& strPath) {
  std::map<std::string, std::string> mapNames;
  TiXmlDocument document;
  if (!KestoPlatform::CXmlFile::Load(strPath, document)) return mapNames;
  TiXmlElement* pRoot = KestoPlatform::CXmlFile::Root(document, "DeviceInfo");
  if (!pRoot) return mapNames;
  for (TiXmlElement* pRow = pRoot->FirstChildElement("Device"); pRow;
       pRow = pRow->NextSiblingElement("Device")) {
    int nChannel = 0;
    if (pRow->QueryIntAttribute("channel", &nChannel) != TIXML_SUCCESS || nChannel < 1 ||
        nChannel > 108) {
      continue;
    }
    const char* pszName = pRow->Attribute("name");
    mapNames[std::to_string(nChannel - 1)] = pszName ? pszName : "";
  }
  return mapNames;
}

}  // namespace Ostrel
