/*
 * Stores the record folder as an attribute of the XML root and each disk as a "Map" child. Loading
 * filters out paths that are not absolute while saving does not check, so a relative path can be
 * written but is not read back.
 */
#include "CRecordDiskMapFile.h"

#include <tinyxml.h>

#include "CXmlFile.h"

namespace Orvane {

namespace {

bool IsAbsoluteFolder(const char* pszText) { return pszText != nullptr && pszText[0] == '/'; }

}  // namespace

bool CRecordDiskMapFile::Load(const std::string& strPath, std::string& strRecordPath,
                              std::vector<std::string>& vecDisks) {
  TiXmlDocument document;
  // Both early returns come before any assignment, so on false the caller's values stay as they
  // were.
  if (!KestoPlatform::CXmlFile::Load(strPath, document)) return false;
  TiXmlElement* pRoot = KestoPlatform::CXmlFile::Root(document, "RecordDiskMapInfo");
  if (pRoot == nullptr) return false;
  const char* pszRecordPath = pRoot->Attribute("recordDiskPath");
  // A missing or relative folder becomes empty, yet the load still succeeds.
  strRecordPath = IsAbsoluteFolder(pszRecordPath) ? pszRecordPath : "";
  vecDisks.clear();
  for (TiXmlElement* pMap = pRoot->FirstChildElement("Map"); pMap != nullptr;
       pMap = pMap->NextSiblingElement("Map")) {
    const char* pszDisk = pMap->Attribute("disk");
    // Skipped entries leave no gap: "/a", "b", "/c" loads as "/a", "/c".
    if (IsAbsoluteFolder(pszDisk)) vecDisks.emplace_back(pszDisk);
  }
  return true;
}

bool CRecordDiskMapFile::Save(const std::string& strPath, const std::string& strRecordPath,
                              const std::vector<std::string>& vecDisks) {
  TiXmlDocument document;
  TiXmlElement* pRoot = KestoPlatform::CXmlFile::Reset(document, "RecordDiskMapInfo");
  pRoot->SetAttribute("recordDiskPath", strRecordPath);
  for (const std::string& strDisk : vecDisks) {
    TiXmlElement map("Map");
    map.SetAttribute("disk", strDisk);
    // TinyXML inserts a copy, so the local element may end with each pass.
    pRoot->InsertEndChild(map);
  }
  return KestoPlatform::CXmlFile::Save(strPath, document);
}

}  // namespace Orvane
