#include "CLanguageTable.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

#include "tinyxml.h"
#include "TinyXmlText.h"

namespace NvrCommon {

namespace {

std::string AttributeOf(const TiXmlElement* pElement, const char* pszName) {
  const char* pszValue = pElement->Attribute(pszName);
  return pszValue != nullptr ? pszValue : "";
}

// The control id of an item: a leading decimal number; anything else counts as 0.
int32_t ControlIdOf(const std::string& strText) {
  errno = 0;
  long lValue = std::strtol(strText.c_str(), nullptr, 10);
  if (errno != 0 || lValue < INT32_MIN || lValue > INT32_MAX) return 0;
  return static_cast<int32_t>(lValue);
}

}  // namespace

CLanguageTable& CLanguageTable::Instance() {
  static CLanguageTable table;
  return table;
}

bool CLanguageTable::Replace(const std::string& strXml, const std::string& strBaseFolder) {
  TiXmlDocument document;
  TinyXmlText::Parse(document, strXml, TIXML_ENCODING_UTF8);
  const TiXmlElement* pRoot = document.RootElement();
  if (document.Error() || pRoot == nullptr || std::strcmp(pRoot->Value(), "ContentConfig") != 0) {
    return false;
  }
  std::map<std::string, tagModule> mapModules;
  for (const TiXmlElement* pModule = pRoot->FirstChildElement("ModuleName"); pModule != nullptr;
       pModule = pModule->NextSiblingElement("ModuleName")) {
    const std::string strName = AttributeOf(pModule, "name");
    // The first module of a name is the one lookups find.
    if (mapModules.count(strName) != 0) continue;
    tagModule& module = mapModules[strName];
    if (const TiXmlElement* pStrings = pModule->FirstChildElement("StringRS")) {
      for (const TiXmlElement* pItem = pStrings->FirstChildElement("LanguageID"); pItem != nullptr;
           pItem = pItem->NextSiblingElement("LanguageID")) {
        module.mapStrings.emplace(AttributeOf(pItem, "id"), AttributeOf(pItem, "memo"));
      }
    }
    for (const TiXmlElement* pDialog = pModule->FirstChildElement("DialogRS"); pDialog != nullptr;
         pDialog = pDialog->NextSiblingElement("DialogRS")) {
      auto [it, bNew] = module.mapDialogs.emplace(AttributeOf(pDialog, "name"), tagDialog());
      if (!bNew) continue;
      it->second.strTitle = AttributeOf(pDialog, "title");
      for (const TiXmlElement* pItem = pDialog->FirstChildElement("LanguageID"); pItem != nullptr;
           pItem = pItem->NextSiblingElement("LanguageID")) {
        it->second.vecItems.emplace_back(ControlIdOf(AttributeOf(pItem, "did")),
                                         AttributeOf(pItem, "memo"));
      }
    }
    if (const TiXmlElement* pBitmaps = pModule->FirstChildElement("BMPRS")) {
      for (const TiXmlElement* pItem = pBitmaps->FirstChildElement("LanguageID"); pItem != nullptr;
           pItem = pItem->NextSiblingElement("LanguageID")) {
        module.mapBitmaps.emplace(AttributeOf(pItem, "id"), AttributeOf(pItem, "path"));
      }
    }
  }
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapModules.swap(mapModules);
  m_strBaseFolder = strBaseFolder;
  return true;
}

bool CLanguageTable::AddBitmaps(const std::string& strXml) {
  TiXmlDocument document;
  TinyXmlText::Parse(document, strXml, TIXML_ENCODING_UTF8);
  const TiXmlElement* pRoot = document.RootElement();
  if (document.Error() || pRoot == nullptr || std::strcmp(pRoot->Value(), "ContentConfig") != 0) return false;
  std::lock_guard<std::mutex> guard(m_lock);
  std::set<std::string> setSeen;
  for (const TiXmlElement* pModule = pRoot->FirstChildElement("ModuleName"); pModule != nullptr;
       pModule = pModule->NextSiblingElement("ModuleName")) {
    const std::string strName = AttributeOf(pModule, "name");
    if (!setSeen.insert(strName).second) continue;
    const TiXmlElement* pBitmaps = pModule->FirstChildElement("BMPRS");
    if (pBitmaps == nullptr) continue;
    tagModule& module = m_mapModules[strName];
    for (const TiXmlElement* pItem = pBitmaps->FirstChildElement("LanguageID"); pItem != nullptr;
         pItem = pItem->NextSiblingElement("LanguageID")) {
      module.mapBitmaps.emplace(AttributeOf(pItem, "id"), AttributeOf(pItem, "path"));
    }
  }
  return true;
}

void CLanguageTable::Clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapModules.clear();
  m_strBaseFolder.clear();
}

bool CLanguageTable::FindString(const std::string& strModule, const std::string& strKey,
                                std::string& strText) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto itModule = m_mapModules.find(strModule);
  if (itModule == m_mapModules.end()) return false;
  auto it = itModule->second.mapStrings.find(strKey);
  if (it == itModule->second.mapStrings.end()) return false;
  strText = it->second;
  return true;
}

bool CLanguageTable::FindDialog(const std::string& strModule, const std::string& strKey,
                                tagDialog& dialog) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto itModule = m_mapModules.find(strModule);
  if (itModule == m_mapModules.end()) return false;
  auto it = itModule->second.mapDialogs.find(strKey);
  if (it == itModule->second.mapDialogs.end()) return false;
  dialog = it->second;
  return true;
}

bool CLanguageTable::FindBitmap(const std::string& strModule, const std::string& strKey,
                                std::string& strPath) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto itModule = m_mapModules.find(strModule);
  if (itModule == m_mapModules.end()) return false;
  auto it = itModule->second.mapBitmaps.find(strKey);
  if (it == itModule->second.mapBitmaps.end()) return false;
  std::string strFile = it->second;
  for (char& c : strFile) {
    if (c == '\\') c = '/';
  }
  // A skin bitmap ships beside the control: a relative path never reaches the current folder.
  if (!strFile.empty() && strFile[0] != '/') strFile = m_strBaseFolder + "/" + strFile;
  strPath = strFile;
  return true;
}

}  // namespace NvrCommon
