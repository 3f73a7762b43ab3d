#include "CLanguageRes.h"

#include <tinyxml.h>
#include <unistd.h>

#include <cstdlib>

#include "CSettingsFile.h"
#include "CXmlFile.h"

namespace Orvane {

namespace {

const char* Text(const TiXmlElement* pElement, const char* pszName) {
  const char* pszValue = pElement->Attribute(pszName);
  return pszValue != nullptr ? pszValue : "";
}

// The common start of a lookup: the file read afresh, the first module of the name.
const TiXmlElement* FindModule(const std::string& strPath, TiXmlDocument& document,
                               const std::string& strModule) {
  if (!KestoPlatform::CXmlFile::Load(strPath, document)) return nullptr;
  const TiXmlElement* pRoot = KestoPlatform::CXmlFile::Root(document, "ContentConfig");
  if (pRoot == nullptr) return nullptr;
  for (const TiXmlElement* pModule = pRoot->FirstChildElement("ModuleName"); pModule != nullptr;
       pModule = pModule->NextSiblingElement("ModuleName")) {
    if (strModule == Text(pModule, "name")) return pModule;
  }
  return nullptr;
}

}  // namespace

CLanguageRes::CLanguageRes(std::string strProgramFolder, std::string strOwnTable)
    : m_strProgramFolder(std::move(strProgramFolder)), m_strOwnTable(std::move(strOwnTable)) {}

std::string CLanguageRes::LanguageIdOf(const std::string& strLocale) {
  // "ll_CC" before any ".encoding" or "@modifier".
  const std::string strName = strLocale.substr(0, strLocale.find_first_of(".@"));
  if (strName == "zh_CN") return "zh-cn";
  if (strName == "zh_TW") return "zh-tw";
  if (strName == "pt_BR") return "pt-br";
  if (strName == "ru_RU") return "ru-ru";
  return "en";
}

std::string CLanguageRes::GetLanguageId() {
  const char* pszLang = std::getenv("LANG");
  return LanguageIdOf(pszLang != nullptr ? pszLang : "");
}

bool CLanguageRes::IsChineseLanguage() {
  const std::string strKey = GetLanguageId();
  return strKey == "zh-cn" || strKey == "zh-tw";
}

std::string CLanguageRes::FilePath() const {
  const std::string strBase = m_strProgramFolder + "/config/language/";
  if (!m_strOwnTable.empty()) {
    const std::string strOwn = strBase + GetLanguageId() + "/" + m_strOwnTable;
    if (access(strOwn.c_str(), R_OK) == 0) return strOwn;
  }
  const std::string strPath = strBase + GetLanguageId() + "/Language.xml";
  // Only the English table may be shipped: a language without its own file reads English.
  if (access(strPath.c_str(), R_OK) != 0) return strBase + "en/Language.xml";
  return strPath;
}

std::string CLanguageRes::GetString(const std::string& strModule, const std::string& strId) const {
  TiXmlDocument document;
  const TiXmlElement* pModule = FindModule(FilePath(), document, strModule);
  if (pModule == nullptr) return {};
  const TiXmlElement* pStrings = pModule->FirstChildElement("StringRS");
  if (pStrings == nullptr) return {};
  for (const TiXmlElement* pRow = pStrings->FirstChildElement("LanguageID"); pRow != nullptr;
       pRow = pRow->NextSiblingElement("LanguageID")) {
    if (strId == Text(pRow, "id")) return Text(pRow, "memo");
  }
  return {};
}

CLanguageRes::DialogTexts CLanguageRes::GetDialogTexts(const std::string& strModule,
                                                       const std::string& strDialog) const {
  DialogTexts stTexts;
  TiXmlDocument document;
  const TiXmlElement* pModule = FindModule(FilePath(), document, strModule);
  if (pModule == nullptr) return stTexts;
  for (const TiXmlElement* pDialog = pModule->FirstChildElement("DialogRS"); pDialog != nullptr;
       pDialog = pDialog->NextSiblingElement("DialogRS")) {
    if (strDialog != Text(pDialog, "name")) continue;
    stTexts.bFound = true;
    stTexts.strTitle = Text(pDialog, "title");
    for (const TiXmlElement* pRow = pDialog->FirstChildElement("LanguageID"); pRow != nullptr;
         pRow = pRow->NextSiblingElement("LanguageID")) {
      stTexts.vecControls.emplace_back(CSettingsFile::AtoiText(Text(pRow, "did")),
                                       Text(pRow, "memo"));
    }
    break;
  }
  return stTexts;
}

std::vector<CLanguageRes::MenuText> CLanguageRes::GetMenuTexts(const std::string& strModule,
                                                               const std::string& strMenu) const {
  std::vector<MenuText> vecTexts;
  TiXmlDocument document;
  const TiXmlElement* pModule = FindModule(FilePath(), document, strModule);
  if (pModule == nullptr) return vecTexts;
  for (const TiXmlElement* pMenu = pModule->FirstChildElement("MenuRS"); pMenu != nullptr;
       pMenu = pMenu->NextSiblingElement("MenuRS")) {
    if (strMenu != Text(pMenu, "name")) continue;
    for (const TiXmlElement* pRow = pMenu->FirstChildElement("LanguageID"); pRow != nullptr;
         pRow = pRow->NextSiblingElement("LanguageID")) {
      MenuText stText;
      stText.nCommandId = CSettingsFile::AtoiText(Text(pRow, "did"));
      stText.nSubMenu = CSettingsFile::AtoiText(Text(pRow, "sub"));
      stText.nPosition = CSettingsFile::AtoiText(Text(pRow, "id"));
      stText.strText = Text(pRow, "memo");
      vecTexts.push_back(stText);
    }
    break;
  }
  return vecTexts;
}

}  // namespace Orvane
