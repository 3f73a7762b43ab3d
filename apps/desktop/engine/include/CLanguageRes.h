#pragma once

// The language table: every visible text of the program is looked up by its resource name in
// <program folder>/config/language/<language key>/Language.xml (UTF-8), whose tree is
//   ContentConfig / ModuleName name=<module>
//     / StringRS / LanguageID id=<resource name> memo=<text>
//     / DialogRS name=<dialog> title=<title> / LanguageID did=<control id> memo=<text>
//     / MenuRS name=<menu> / LanguageID did=<command id> sub=<sub-menu> id=<position> memo=<text>
// The first module of the name (exact, case-sensitive) is searched, and in it the first
// StringRS; the first matching row wins. Every lookup reads the file again (nothing is cached),
// so a replaced file takes effect at the next lookup. A missing file, module, section or row
// gives an empty text, or nothing to apply, without a message.
//
// The language key follows the system's language (LANG): "zh-cn", "zh-tw", "pt-br", "ru-ru" for
// zh_CN, zh_TW, pt_BR and ru_RU, else "en". A key whose file is not shipped falls back to "en".
// A program that ships a table of its own beside Language.xml (under the same module, holding its
// own texts) names it: for a key with that file shipped the lookups read it, else the rule above.
//
// The window kit applies dialog and menu rows to its widgets; this class gives them as data.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Orvane {

class CLanguageRes {
 public:
  struct DialogTexts {
    bool bFound = false;
    std::string strTitle;
    std::vector<std::pair<int32_t, std::string>> vecControls;  // control id, text, in file order
  };
  struct MenuText {
    int32_t nCommandId = 0;  // not 0: the item with this command id
    int32_t nSubMenu = 0;    // with command id 0: the item at nPosition of sub-menu nSubMenu
    int32_t nPosition = 0;
    std::string strText;
  };

  explicit CLanguageRes(std::string strProgramFolder, std::string strOwnTable = {});

  // The key of the system's language (from LANG).
  static std::string GetLanguageId();
  // The key of a locale name such as "zh_CN.UTF-8".
  static std::string LanguageIdOf(const std::string& strLocale);
  // Chinese drawing rules apply for zh-cn and zh-tw.
  static bool IsChineseLanguage();
  // The file the lookups read.
  std::string FilePath() const;

  std::string GetString(const std::string& strModule, const std::string& strId) const;
  DialogTexts GetDialogTexts(const std::string& strModule, const std::string& strDialog) const;
  // The rows of the menu; empty when the menu is not in the file.
  std::vector<MenuText> GetMenuTexts(const std::string& strModule, const std::string& strMenu) const;

 private:
  const std::string m_strProgramFolder;
  const std::string m_strOwnTable;
};

}  // namespace Orvane
