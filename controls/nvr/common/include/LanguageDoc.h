#pragma once

// The control's texts from its language file (the ControlLanguageTable format): every visible
// text is looked up by key in a module of the file.
//
// The file: "ChinesePRC.xml" in a language folder beside the control module ("Config" simplified
// Chinese, "Config_TC" traditional Chinese, "Config_RU" Russian, "Config_EN" any other language),
// UTF-8 XML:
//   <ContentConfig>
//     <ModuleName name="ZEZezuvar">
//       <StringRS>  <LanguageID id="IDS_PROMPT" memo="..."/> ... </StringRS>
//       <DialogRS name="IDD_LOGIN" title="...">  <LanguageID did="1001" memo="..."/> ... </DialogRS>
//       <BMPRS>  <LanguageID id="IDB_TBAR_BTNS" path="skin/tbar.bmp"/> ... </BMPRS>
//     </ModuleName>
//   </ContentConfig>
// The first module of a name counts, in it the first item of a key and the first dialog of a
// name; within a dialog every item counts, in file order, so a control named twice keeps the
// later text. A "did" that is no number counts as 0.
//
// Load reads and parses the file once and keeps one table for the whole process, which every
// LanguageDoc looks texts up in; lookups take one lock, so a library thread may look up texts
// while the UI thread does. A failed load leaves the table as it was (empty before the first
// successful one): lookups then give empty texts and change nothing.

#include <cstdint>
#include <string>
#include <string_view>

#include "IDialogTextTarget.h"

namespace NvrCommon {

// The module of the NVR control's texts.
constexpr const char* kNvrTextModule = "ZEZezuvar";
// The captions of the control's message boxes.
constexpr const char* kPromptCaptionKey = "IDS_PROMPT";
constexpr const char* kErrorCaptionKey = "IDS_ERROR";

constexpr const char* kLanguageFileName = "ChinesePRC.xml";
// The skin table that may lie beside it (BMPRS entries only), added to the same table.
constexpr const char* kSkinFileName = "BMPPRC.xml";

// The language folder of a locale name ("zh_TW.UTF-8", "ru_RU", "en_US", "C"): Config_TC for
// Chinese of Taiwan, Hong Kong and Macau, Config_RU for Russian, Config for other Chinese,
// Config_EN for anything else.
std::string GetLanguageFolderFor(std::string_view localeName);
// The folder of the process's message language: the first set of LC_ALL, LC_MESSAGES and LANG.
std::string GetLanguageFolder();
// The index of the module texts (LoadResString) that go with a language folder, so that the texts
// by string id speak the language of the file: 0 for Config, 2 for Config_TC, 1 (English) for the
// others, which have no module texts of their own.
int32_t ResourceLanguageOfFolder(std::string_view folder);

class LanguageDoc {
 public:
  // Reads <control module folder>/<GetLanguageFolder()>/ChinesePRC.xml, and the skin table
  // BMPPRC.xml beside it when there is one. True when the texts were read and parsed; they are
  // then the process's table.
  bool Load();
  // The same with the file given.
  bool LoadFile(const std::string& strPath);

  // The text of a key, empty when the module or key is missing.
  std::string GetString(const std::string& strKey, const std::string& strModule) const;
  // Gives the dialog its caption and control texts; false (and nothing given) when the module or
  // dialog key is missing.
  bool ApplyDialogTexts(const std::string& strModule, const std::string& strDialogKey,
                        IDialogTextTarget& dialog) const;
  // The file of a skin bitmap: a relative path is taken from the control module's folder (never
  // the current folder), a '\' counts as '/'. False (path unchanged) when module or key is missing.
  bool GetBitmapPath(const std::string& strKey, const std::string& strModule,
                     std::string& strPath) const;

  // The control module's folder, as Load uses it.
  static std::string ModuleFolder();
  // Forgets the table (tests).
  static void Unload();
};

}  // namespace NvrCommon
