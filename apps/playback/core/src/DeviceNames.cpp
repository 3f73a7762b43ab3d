/*
 * Reads device names from an XML list and keys them by zero-based channel number as text, in file
 * order or as a map built from those rows.
 */
#include "DeviceNames.h"

#include <tinyxml.h>

#include <algorithm>

#include "CXmlFile.h"

namespace Ostrel {

// The map sorts its keys as text, so "10" comes before "2".
std::map<std::string, std::string> ReadDeviceNames(const std::string& strPath) {
  std::map<std::string, std::string> mapNames;
  for (auto& [strChannel, strName] : ReadDeviceNameRows(strPath)) mapNames[strChannel] = std::move(strName);
  return mapNames;
}

// An unreadable file or a wrong root gives an empty list.
std::vector<std::pair<std::string, std::string>> ReadDeviceNameRows(const std::string& strPath) {
  std::vector<std::pair<std::string, std::string>> vecNames;
  TiXmlDocument document;
  if (!KestoPlatform::CXmlFile::Load(strPath, document)) return vecNames;
  TiXmlElement* pRoot = KestoPlatform::CXmlFile::Root(document, "DeviceInfo");
  if (!pRoot) return vecNames;
  for (TiXmlElement* pRow = pRoot->FirstChildElement("Device"); pRow;
       pRow = pRow->NextSiblingElement("Device")) {
    int nChannel = 0;
    if (pRow->QueryIntAttribute("channel", &nChannel) != TIXML_SUCCESS || nChannel < 1 ||
        nChannel > 108) {
      continue;
    }
    const char* pszName = pRow->Attribute("name");
    // The file counts from 1 and the keys from 0: channels 1 to 108 become "0" to "107".
    const std::string strChannel = std::to_string(nChannel - 1);
    const auto it = std::find_if(vecNames.begin(), vecNames.end(),
                                 [&strChannel](const auto& stRow) { return stRow.first == strChannel; });
    // A repeated channel keeps its first place but takes the later name.
    if (it != vecNames.end()) {
      it->second = pszName ? pszName : "";
    } else {
      vecNames.emplace_back(strChannel, pszName ? pszName : "");
    }
  }
  return vecNames;
}

}  // namespace Ostrel
