#include "LanguageDoc.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "CLanguageTable.h"
#include "CUserFolders.h"
#include "WindowKit.h"

namespace NvrCommon {

std::string GetLanguageFolderFor(std::string_view localeName) {
  // "language[_territory][.codeset][@modifier]"
  std::string_view name = localeName.substr(0, localeName.find_first_of(".@"));
  std::string_view language = name.substr(0, name.find('_'));
  std::string_view territory =
      name.find('_') == std::string_view::npos ? std::string_view() : name.substr(name.find('_') + 1);
  if (language == "zh") {
    if (territory == "TW" || territory == "HK" || territory == "MO") return "Config_TC";
    return "Config";
  }
  if (language == "ru") return "Config_RU";
  return "Config_EN";
}

std::string GetLanguageFolder() {
  for (const char* pszVariable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* pszValue = std::getenv(pszVariable);
    if (pszValue != nullptr && pszValue[0] != '\0') return GetLanguageFolderFor(pszValue);
  }
  return GetLanguageFolderFor("");
}

int32_t ResourceLanguageOfFolder(std::string_view folder) {
  if (folder == "Config") return 0;
  if (folder == "Config_TC") return 2;
  return 1;
}

std::string LanguageDoc::ModuleFolder() {
  return KestoPlatform::CUserFolders::ModuleFolderOf(reinterpret_cast<const void*>(&LanguageDoc::ModuleFolder));
}

bool LanguageDoc::Load() {
  const std::string strFolder = ModuleFolder();
  if (strFolder.empty()) return false;
  const std::string strLanguageFolder = strFolder + "/" + GetLanguageFolder();
  return LoadFile(strLanguageFolder + "/" + kLanguageFileName);
}

bool LanguageDoc::LoadFile(const std::string& strPath) {
  std::ifstream file(strPath, std::ios::binary);
  if (!file) return false;
  std::stringstream text;
  text << file.rdbuf();
  if (!file.good() && !file.eof()) return false;
  // The file lies in its language folder, beside the module: relative bitmap paths start there.
  const std::string strLanguageFolder = KestoPlatform::CUserFolders::FolderOf(strPath);
  if (!CLanguageTable::Instance().Replace(text.str(), KestoPlatform::CUserFolders::FolderOf(strLanguageFolder))) {
    return false;
  }
  // Qt's standard buttons of the control's message boxes and button boxes take this file's words.
  WindowKit::SetStandardButtonTexts([](const std::string& strKey) {
    std::string strText;
    CLanguageTable::Instance().FindString(kNvrTextModule, strKey, strText);
    return strText;
  });
  // A skin table beside the texts (the camera control's) adds its bitmaps, read with them.
  std::ifstream skins(strLanguageFolder + "/" + kSkinFileName, std::ios::binary);
  if (skins) {
    std::stringstream skinText;
    skinText << skins.rdbuf();
    CLanguageTable::Instance().AddBitmaps(skinText.str());
  }
  return true;
}

std::string LanguageDoc::GetString(const std::string& strKey, const std::string& strModule) const {
  std::string strText;
  CLanguageTable::Instance().FindString(strModule, strKey, strText);
  return strText;
}

bool LanguageDoc::ApplyDialogTexts(const std::string& strModule, const std::string& strDialogKey,
                                   IDialogTextTarget& dialog) const {
  CLanguageTable::tagDialog stDialog;
  if (!CLanguageTable::Instance().FindDialog(strModule, strDialogKey, stDialog)) return false;
  // Outside the table's lock: the dialog's own code runs here.
  dialog.SetCaption(stDialog.strTitle);
  for (const auto& [nControlId, strText] : stDialog.vecItems) dialog.SetControlText(nControlId, strText);
  return true;
}

bool LanguageDoc::GetBitmapPath(const std::string& strKey, const std::string& strModule,
                                std::string& strPath) const {
  return CLanguageTable::Instance().FindBitmap(strModule, strKey, strPath);
}

void LanguageDoc::Unload() { CLanguageTable::Instance().Clear(); }

}  // namespace NvrCommon
