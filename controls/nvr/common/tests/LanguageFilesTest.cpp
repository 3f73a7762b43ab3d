#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "CDialogTextMap.h"
#include "CProgramFolder.h"
#include "KestoTestEnvironment.h"
#include "LanguageDoc.h"

namespace {

namespace fs = std::filesystem;

const char* const kFolders[] = {"Config", "Config_TC", "Config_RU", "Config_EN"};

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Every text key the controls' code names: "IDS_...", "IDD_..." and "IDB_..." literals in their
// sources outside comments (tests left out, they use keys of their own).
std::set<std::string> KeysTheCodeLooksUp() {
  std::set<std::string> setKeys;
  const std::regex key("\"(ID[SDB]_[A-Za-z0-9_]+)\"");
  for (const auto& entry : fs::recursive_directory_iterator(NVR_CONTROLS_SOURCE_DIR)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
    if (path.string().find("/tests/") != std::string::npos) continue;
    // Keys named in comments (examples of the file format) are not looked up.
    const std::string strText = std::regex_replace(ReadFile(path), std::regex("//[^\n]*"), "");
    for (std::sregex_iterator it(strText.begin(), strText.end(), key), end; it != end; ++it)
      setKeys.insert((*it)[1].str());
  }
  return setKeys;
}

TEST(LanguageFiles, EachShippedFileIsWellFormedXml) {
  for (const char* pszFolder : kFolders) {
    const std::string strPath = (fs::path(NVR_LANGUAGE_SOURCE_DIR) / pszFolder / "ChinesePRC.xml").string();
    const std::string strCommand = "xmllint --noout '" + strPath + "' 2>&1";
    std::FILE* pPipe = popen(strCommand.c_str(), "r");
    ASSERT_NE(nullptr, pPipe);
    std::string strOutput;
    char acBuffer[256];
    while (std::fgets(acBuffer, sizeof acBuffer, pPipe) != nullptr) strOutput += acBuffer;
    int iStatus = pclose(pPipe);
    KESTO_NEEDS(WEXITSTATUS(iStatus) != 127, "xmllint (libxml2-utils)");
    EXPECT_EQ(0, iStatus) << pszFolder << ": " << strOutput;
  }
}

TEST(LanguageFiles, EachShippedFileHoldsEveryKeyTheCodeLooksUp) {
  const std::set<std::string> setKeys = KeysTheCodeLooksUp();
  ASSERT_TRUE(setKeys.count("IDS_PROMPT") != 0 && setKeys.count("IDS_ERROR") != 0)
      << "the collector finds the keys of the code";
  for (const char* pszFolder : kFolders) {
    SCOPED_TRACE(pszFolder);
    const fs::path source = fs::path(NVR_LANGUAGE_SOURCE_DIR) / pszFolder / "ChinesePRC.xml";
    // The copy beside the control module is the shipped file.
    const fs::path shipped = fs::path(KestoPlatform::CProgramFolder::Path()) / "hvr" / pszFolder / "ChinesePRC.xml";
    EXPECT_EQ(ReadFile(source), ReadFile(shipped)) << shipped;

    // The shipped folder, with the skin table beside the texts (the bitmap keys are its rows).
    NvrCommon::LanguageDoc document;
    ASSERT_TRUE(document.LoadFile(shipped.string()));
    for (const std::string& strKey : setKeys) {
      if (strKey.rfind("IDS_", 0) == 0) {
        EXPECT_FALSE(document.GetString(strKey, NvrCommon::kNvrTextModule).empty()) << strKey;
      } else if (strKey.rfind("IDD_", 0) == 0) {
        NvrCommon::CDialogTextMap dialog;
        EXPECT_TRUE(document.ApplyDialogTexts(NvrCommon::kNvrTextModule, strKey, dialog)) << strKey;
      } else {
        std::string strPath;
        EXPECT_TRUE(document.GetBitmapPath(strKey, NvrCommon::kNvrTextModule, strPath)) << strKey;
      }
    }
  }
  NvrCommon::LanguageDoc::Unload();
}

// Texts the record, alarm and functions pages show read in the file's own language: none of them
// may be left as the English file has it (a list item, a label or a switch still in English).
TEST(LanguageFiles, EachTranslatedFileHasItsOwnRecordAlarmAndFunctionTexts) {
  const char* const aStrings[] = {
      "IDS_RECORD_BASE_PAGE_MLLX_02", "IDS_RECORD_BASE_PAGE_WZ_01",  "IDS_RECORD_BASE_PAGE_WLSX_01",
      "IDS_RECORD_BASE_PAGE_ZL_02",   "IDS_RECORD_EVENT_PAGE_YLSJ_02", "IDS_RECORD_PARAM_ERROR_02",
      "IDS_ALARM_CHANNEL_016",        "IDS_ALARM_TYPESTR_01",        "IDS_ALARM_LD_PTZ_02",
      "IDS_ALARM_OUT_DELAY_03",       "IDS_ALARM_EXCEPTION_06",      "IDS_RECORD_SUBSTREAM_PAGE_ZML02",
      "IDS_KBITS",                    "IDS_CAMERA_IMAGE_PAGE_FZ_001",
  };
  const std::pair<const char*, int32_t> aDialogTexts[] = {
      {"IDD_RECORD_BASE_PAGE", 7184},     {"IDD_RECORDSCHEDULE_EX", 7196}, {"IDD_ALARM_IN_PAGE", 7229},
      {"IDD_ALARM_EXCEPTION_PAGE", 615},  {"IDD_LINKAGE_PTZ_DLG", 811},    {"IDD_RECORD_DELAYTIME_DLG", 4},
      {"IDD_DEVICE_CUSTOM_PAGE", 654},    {"IDD_DEVICE_CUSTOM_PAGE", 661},
  };
  auto load = [](const char* pszFolder, NvrCommon::LanguageDoc& document) {
    return document.LoadFile((fs::path(NVR_LANGUAGE_SOURCE_DIR) / pszFolder / "ChinesePRC.xml").string());
  };
  auto dialogText = [](const NvrCommon::LanguageDoc& document, const char* pszDialog, int32_t nId) {
    NvrCommon::CDialogTextMap dialog;
    if (!document.ApplyDialogTexts(NvrCommon::kNvrTextModule, pszDialog, dialog)) return std::string();
    const auto it = dialog.Texts().find(nId);
    return it == dialog.Texts().end() ? std::string() : it->second;
  };
  std::map<std::string, std::string> mapEnglish;
  {
    NvrCommon::LanguageDoc english;
    ASSERT_TRUE(load("Config_EN", english));
    for (const char* pszKey : aStrings) mapEnglish[pszKey] = english.GetString(pszKey, NvrCommon::kNvrTextModule);
    for (const auto& [pszDialog, nId] : aDialogTexts)
      mapEnglish[std::string(pszDialog) + "/" + std::to_string(nId)] = dialogText(english, pszDialog, nId);
  }
  for (const char* pszFolder : {"Config", "Config_TC", "Config_RU"}) {
    SCOPED_TRACE(pszFolder);
    NvrCommon::LanguageDoc document;
    ASSERT_TRUE(load(pszFolder, document));
    auto check = [&](const std::string& strName, const std::string& strText) {
      const std::string& strEnglish = mapEnglish.at(strName);
      ASSERT_FALSE(strEnglish.empty()) << strName << " is in the English file";
      EXPECT_FALSE(strText.empty()) << strName;
      EXPECT_NE(strEnglish, strText) << strName << " is still English";
      EXPECT_TRUE(std::any_of(strText.begin(), strText.end(), [](char c) { return (c & 0x80) != 0; }))
          << strName << ": " << strText;
    };
    for (const char* pszKey : aStrings) check(pszKey, document.GetString(pszKey, NvrCommon::kNvrTextModule));
    for (const auto& [pszDialog, nId] : aDialogTexts)
      check(std::string(pszDialog) + "/" + std::to_string(nId), dialogText(document, pszDialog, nId));
  }
  NvrCommon::LanguageDoc::Unload();
}

}  // namespace
