// The camera control's language files beside its module: well-formed, and each holding every
// text key the NVR control's and the camera control's code look up.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QComboBox>
#include <QImage>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>
#include <map>

#include "CDialogTextMap.h"
#include "CRecordControlDlg.h"
#include "ControlUtilities.h"
#include "CPtzElcController.h"
#include "CPtzElcPage.h"
#include "KestoQtTestApplication.h"
#include "KestoTestEnvironment.h"
#include "LanguageDoc.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The "IDS_..." literals of the sources outside comments and tests. The camera's configuration
// dialog (its own folder) ships its texts itself.
std::set<std::string> TextKeysUnder(const fs::path& folder) {
  std::set<std::string> setKeys;
  const std::regex key("\"(IDS_[A-Za-z0-9_]+)\"");
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
    const std::string strPath = path.string();
    if (strPath.find("/tests/") != std::string::npos || strPath.find("/camera/config/") != std::string::npos) continue;
    const std::string strText = std::regex_replace(ReadFile(path), std::regex("//[^\n]*"), "");
    for (std::sregex_iterator it(strText.begin(), strText.end(), key), end; it != end; ++it)
      setKeys.insert((*it)[1].str());
  }
  return setKeys;
}

fs::path ModuleFolder() { return fs::path(QUILLON_PATH).parent_path(); }

TEST(CameraLanguageFiles, EachShippedFileIsWellFormedAndHoldsEveryKey) {
  std::set<std::string> setKeys = TextKeysUnder(fs::path(CAMERA_CONTROLS_SOURCE_DIR) / "nvr");
  const std::set<std::string> setCamera = TextKeysUnder(fs::path(CAMERA_CONTROLS_SOURCE_DIR) / "camera");
  ASSERT_TRUE(setCamera.count("IDS_SUBS") != 0 && setCamera.count("IDS_PTZ_ELC") != 0)
      << "the collector finds the camera's keys";
  setKeys.insert(setCamera.begin(), setCamera.end());
  for (const char* pszFolder : {"Config", "Config_TC", "Config_RU", "Config_EN"}) {
    SCOPED_TRACE(pszFolder);
    const fs::path file = ModuleFolder() / pszFolder / "ChinesePRC.xml";
    std::string strOutput;
    std::unique_ptr<FILE, int (*)(FILE*)> pPipe(popen(("xmllint --noout '" + file.string() + "' 2>&1").c_str(), "r"),
                                                &pclose);
    ASSERT_NE(nullptr, pPipe);
    char acBuffer[256];
    while (std::fgets(acBuffer, sizeof acBuffer, pPipe.get()) != nullptr) strOutput += acBuffer;
    const int iStatus = pclose(pPipe.release());
    KESTO_NEEDS(WEXITSTATUS(iStatus) != 127, "xmllint (libxml2-utils)");
    EXPECT_EQ(0, iStatus) << strOutput;

    NvrCommon::LanguageDoc document;
    ASSERT_TRUE(document.LoadFile(file.string()));
    for (const std::string& strKey : setKeys) {
      EXPECT_FALSE(document.GetString(strKey, NvrCommon::kNvrTextModule).empty()) << strKey;
    }
  }
  NvrCommon::LanguageDoc::Unload();
}

// The camera image page, its dialogs and the PTZ page take their texts from the language file when
// the control runs: every key they look up ("IDS_", "IDC_", "IDD_"; a key ending in "_" is the
// prefix of a numbered list, checked by its first entry) is in each shipped file.
TEST(CameraLanguageFiles, EachShippedFileHoldsTheImagePagesTexts) {
  const fs::path config = fs::path(CAMERA_CONTROLS_SOURCE_DIR) / "camera" / "config";
  std::set<std::string> setKeys;
  const std::regex key("\"((?:IDS|IDC|IDD)_[A-Za-z0-9_]+)\"");
  for (const char* pszFile : {"widgets/CImagePageWidget.cpp", "widgets/CImageDialogs.cpp", "widgets/CAreaDialogs.cpp",
                              "widgets/COsdDialogs.cpp", "widgets/CPtzPageWidget.cpp", "src/ImagePageModel.cpp",
                              "src/ImageDialogsModel.cpp", "src/PtzShieldModel.cpp", "src/PtzPageModel.cpp",
                              "src/OsdFontModel.cpp"}) {
    std::string strText = std::regex_replace(ReadFile(config / pszFile), std::regex("//[^\n]*"), "");
    ASSERT_FALSE(strText.empty()) << pszFile;
    // A page block applied by control id is a dialog lookup, checked with the other pages' blocks.
    strText = std::regex_replace(strText, std::regex("ApplyDialogTexts\\([^;]*;"), "");
    for (std::sregex_iterator it(strText.begin(), strText.end(), key), end; it != end; ++it) {
      const std::string strKey = (*it)[1].str();
      setKeys.insert(strKey.back() == '_' ? strKey + "01" : strKey);
    }
  }
  ASSERT_TRUE(setKeys.count("IDD_CAMERA_PTZ_SHIELD_DLG") != 0 && setKeys.count("IDC_CAMERA_USERDEF_MODE_DLG_EXPTIME50_01") != 0)
      << "the collector finds the image pages' keys";
  for (const char* pszFolder : {"Config", "Config_TC", "Config_RU", "Config_EN"}) {
    SCOPED_TRACE(pszFolder);
    NvrCommon::LanguageDoc document;
    ASSERT_TRUE(document.LoadFile((ModuleFolder() / pszFolder / "ChinesePRC.xml").string()));
    for (const std::string& strKey : setKeys)
      EXPECT_FALSE(document.GetString(strKey, NvrCommon::kNvrTextModule).empty()) << strKey;
  }
  NvrCommon::LanguageDoc::Unload();
}

// A numbered key of a "%02d"-style key format ("IDS_X_%02d", 7 gives "IDS_X_07").
std::string NumberedKey(const std::string& strPrefix, int iWidth, int iNumber) {
  std::string strNumber = std::to_string(iNumber);
  if (static_cast<int>(strNumber.size()) < iWidth) strNumber.insert(0, iWidth - strNumber.size(), '0');
  return strPrefix + strNumber;
}

// Every page and dialog of the camera's configuration dialog, and the models behind them, take
// their texts from the language file when the control runs: every key they look up ("IDS_",
// "IDC_", "IDD_"; widget object names are no lookups) is a string of each shipped file, and every
// page block applied by control id is a dialog block of it with texts. A numbered
// list given by a key format and literal bounds ("NumberedKeys(\"IDS_X_%02d\", 1, 4)") is checked
// entry by entry; any other key format, or a key ending in "_" that code numbers, by the file
// holding a numbered entry of it.
TEST(CameraLanguageFiles, EachShippedFileHoldsEveryConfigurationPagesTexts) {
  const fs::path config = fs::path(CAMERA_CONTROLS_SOURCE_DIR) / "camera" / "config";
  std::set<std::string> setKeys;
  std::set<std::string> setPrefixes;
  std::set<std::string> setDialogs;  // the keys of dialog blocks applied by control id
  const std::regex dialogKey("ApplyDialogTexts\\([^;]*\"(IDD_[A-Za-z0-9_]+)\"[^;]*;");
  const std::regex key("\"((?:IDS|IDC|IDD)_[A-Za-z0-9_]+)\"");
  const std::regex format("\"((?:IDS|IDC|IDD)_[A-Za-z0-9_]*)%0([1-9])d\"");
  const std::regex numbered("NumberedKeys\\(\"((?:IDS|IDC|IDD)_[A-Za-z0-9_]*)%0([1-9])d\", ([0-9]+), ([0-9]+)\\)");
  for (const char* pszFolder : {"widgets", "src"}) {
    for (const auto& entry : fs::directory_iterator(config / pszFolder)) {
      if (entry.path().extension() != ".cpp") continue;
      std::string strText = std::regex_replace(ReadFile(entry.path()), std::regex("//[^\n]*"), "");
      strText = std::regex_replace(strText, std::regex("setObjectName\\([^;]*;"), "");
      for (std::sregex_iterator it(strText.begin(), strText.end(), dialogKey), end; it != end; ++it)
        setDialogs.insert((*it)[1].str());
      strText = std::regex_replace(strText, dialogKey, "");
      for (std::sregex_iterator it(strText.begin(), strText.end(), key), end; it != end; ++it) {
        const std::string strKey = (*it)[1].str();
        (strKey.back() == '_' ? setPrefixes : setKeys).insert(strKey);
      }
      for (std::sregex_iterator it(strText.begin(), strText.end(), format), end; it != end; ++it)
        setPrefixes.insert((*it)[1].str());
      for (std::sregex_iterator it(strText.begin(), strText.end(), numbered), end; it != end; ++it) {
        for (int i = std::stoi((*it)[3].str()); i <= std::stoi((*it)[4].str()); ++i)
          setKeys.insert(NumberedKey((*it)[1].str(), std::stoi((*it)[2].str()), i));
      }
    }
  }
  for (const char* pszKey : {"IDS_RECORD_SUBSTREAM_PAGE_ZMLZL05", "IDS_RECORD_BASE_PAGE_ROI_00", "IDS_ALARM_CHANNEL_016"})
    ASSERT_TRUE(setKeys.count(pszKey) != 0) << "the collector expands " << pszKey;
  ASSERT_TRUE(setPrefixes.count("IDS_SYSCOMMON_SQ_") != 0 && setPrefixes.count("IDS_DISK_STATE_") != 0)
      << "the collector finds the numbered keys";
  for (const char* pszKey : {"IDS_TABS_01", "IDS_TABS_08", "IDS_WIFI_CONNECT_ERR", "IDS_USER_WHITE_IP_FULL",
                             "IDS_DEVICE_SERVER_PAGE_CENTRE", "IDD_RECORD_SELFBITRATE_DLG"}) {
    ASSERT_TRUE(setKeys.count(pszKey) != 0) << "the collector finds " << pszKey;
  }
  ASSERT_TRUE(setKeys.count("IDD_RECORD_HD_NET_PAGE") == 0) << "an object name is no lookup";
  ASSERT_TRUE(setDialogs.count("IDD_DEVICE_CUSTOM_PAGE") != 0 && setKeys.count("IDD_DEVICE_CUSTOM_PAGE") == 0)
      << "a page block is a dialog lookup";
  for (const char* pszFolder : {"Config", "Config_TC", "Config_RU", "Config_EN"}) {
    SCOPED_TRACE(pszFolder);
    const fs::path file = ModuleFolder() / pszFolder / "ChinesePRC.xml";
    NvrCommon::LanguageDoc document;
    ASSERT_TRUE(document.LoadFile(file.string()));
    const std::string strFile = ReadFile(file);
    for (const std::string& strKey : setKeys)
      EXPECT_FALSE(document.GetString(strKey, NvrCommon::kNvrTextModule).empty()) << strKey;
    for (const std::string& strDialog : setDialogs) {
      NvrCommon::CDialogTextMap dialog;
      EXPECT_TRUE(document.ApplyDialogTexts(NvrCommon::kNvrTextModule, strDialog, dialog)) << strDialog;
      EXPECT_FALSE(dialog.Texts().empty()) << strDialog;
    }
    for (const std::string& strPrefix : setPrefixes) {
      EXPECT_TRUE(std::regex_search(strFile, std::regex("<LanguageID id=\"" + strPrefix + "[0-9]+\" memo=\"[^\"]")))
          << strPrefix;
    }
  }
  NvrCommon::LanguageDoc::Unload();
}

bool HasNonAscii(const std::string& strText) {
  for (const char c : strText) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// The device system, server, PTZ and functions pages and their dialogs take their buttons' texts and their
// captions from the file's dialog blocks by control id: each shipped file has every one of them,
// and the English file's read in English. The functions page's question before it clears the
// storage switch is a built-in string, English in an English session.
TEST(CameraLanguageFiles, TheDeviceSystemServerPtzAndFunctionsPagesTakeTheirTexts) {
  struct tagDialogTexts {
    const char* pszDialog;
    std::vector<int32_t> vecControls;  // empty: the caption alone
  };
  const tagDialogTexts aDialogs[] = {
      {"IDD_DEVICE_SYS_PAGE", {550, 551, 552, 553, 554}},  // restore, export, import, PTZ protocols, upgrade
      {"IDD_DEVICE_SERVER_PAGE", {7122, 549, 550}},  // platform settings, e-mail test, e-mail advanced
      {"IDD_CAMERA_PTZ_PAGE", {301}},                 // the idle action's settings
      {"IDD_DEVICE_CUSTOM_PAGE", {7089}},             // the resource distribution button
      // The platform and idle-action dialogs and the resource distribution dialog: their captions
      // and their OK and Cancel buttons.
      {"IDD_VEDO_DLG", {1, 2}},
      {"IDD_PTZACTION", {1, 2}},
      {"IDD_PTZACTION_CYCLE", {1, 2}},
      {"IDD_RECORDSCHEDULE", {1, 2}},
  };
  for (const char* pszFolder : {"Config", "Config_TC", "Config_RU", "Config_EN"}) {
    SCOPED_TRACE(pszFolder);
    const bool bEnglish = std::string(pszFolder) == "Config_EN";
    NvrCommon::LanguageDoc document;
    ASSERT_TRUE(document.LoadFile((ModuleFolder() / pszFolder / "ChinesePRC.xml").string()));
    for (const tagDialogTexts& stDialog : aDialogs) {
      SCOPED_TRACE(stDialog.pszDialog);
      NvrCommon::CDialogTextMap dialog;
      ASSERT_TRUE(document.ApplyDialogTexts(NvrCommon::kNvrTextModule, stDialog.pszDialog, dialog));
      if (stDialog.vecControls.empty() || stDialog.vecControls.front() == 1) {
        const std::string strCaption = dialog.Caption().value_or("");
        EXPECT_FALSE(strCaption.empty());
        if (bEnglish) {
          EXPECT_FALSE(HasNonAscii(strCaption)) << strCaption;
        }
      }
      for (const int32_t nControl : stDialog.vecControls) {
        const auto it = dialog.Texts().find(nControl);
        ASSERT_NE(it, dialog.Texts().end()) << nControl;
        EXPECT_FALSE(it->second.empty()) << nControl;
        if (bEnglish) {
          EXPECT_FALSE(HasNonAscii(it->second)) << nControl << ": " << it->second;
        }
      }
    }
  }
  NvrCommon::LanguageDoc::Unload();
  const int32_t iLanguage = NvrCommon::GetResourceLanguage();
  NvrCommon::SetResourceLanguage(1);
  for (const uint32_t dwId : {4004u, 4694u}) {
    const std::string strText = NvrCommon::LoadResString(dwId);
    EXPECT_FALSE(strText.empty()) << dwId;
    EXPECT_FALSE(HasNonAscii(strText)) << dwId << ": " << strText;
  }
  NvrCommon::SetResourceLanguage(iLanguage);
}

// The lens and image page takes the texts of its labels, switches and buttons from the file's
// dialog block by control id, and its list entries by key: each shipped file names every one of
// them, the page shows the file's text, the Chinese and Russian files are translated (a list entry
// with words in the English file reads otherwise in them), and the simplified Chinese file keeps
// the template's own Chinese wording.
TEST(CameraLanguageFiles, TheLensPageTakesEveryTextFromEachShippedFile) {
  KestoTest::QtApplication();
  // No camera behind the page: every read and write fails, which leaves the texts alone.
  CameraLens::tagElcConfigCalls calls;
  calls.fnGet = [](uint32_t, uint32_t, void*, std::size_t) { return -1; };
  calls.fnSet = [](uint32_t, uint32_t, const void*, std::size_t) { return -1; };
  CameraLens::CPtzElcController templateTexts(114, calls);
  templateTexts.Initialise();
  std::map<std::string, std::string> mapEnglish;  // list entry key -> the English file's text
  {
    NvrCommon::LanguageDoc english;
    ASSERT_TRUE(english.LoadFile((ModuleFolder() / "Config_EN" / "ChinesePRC.xml").string()));
    for (const auto& [nId, stControl] : templateTexts.Controls()) {
      for (const std::string& strEntry : stControl.vecItems) {
        if (strEntry.rfind("IDS_", 0) == 0) mapEnglish[strEntry] = english.GetString(strEntry, NvrCommon::kNvrTextModule);
      }
    }
  }
  ASSERT_TRUE(mapEnglish.count("IDS_ELC_PTZ_WDR_3") != 0) << "the lists' keys are found";
  for (const char* pszFolder : {"Config", "Config_TC", "Config_RU", "Config_EN"}) {
    SCOPED_TRACE(pszFolder);
    const std::string strFolder = pszFolder;
    NvrCommon::LanguageDoc document;
    ASSERT_TRUE(document.LoadFile((ModuleFolder() / pszFolder / "ChinesePRC.xml").string()));
    NvrCommon::CDialogTextMap dialog;
    ASSERT_TRUE(document.ApplyDialogTexts(NvrCommon::kNvrTextModule, "IDD_PTZ_ELC", dialog));
    EXPECT_FALSE(dialog.Caption().value_or("").empty());
    CameraLens::CPtzElcPage page(114, calls);
    std::size_t nChecked = 0;
    for (const auto& [nId, stControl] : templateTexts.Controls()) {
      if (stControl.eKind != CameraLens::eElcLabel && stControl.eKind != CameraLens::eElcRadio &&
          stControl.eKind != CameraLens::eElcButton) {
        continue;
      }
      // A sensor edit's caption is a label of the edit id + 100000 and takes the edit id's text.
      const int32_t nDid = nId >= 100000 ? nId - 100000 : nId;
      SCOPED_TRACE(nDid);
      auto it = dialog.Texts().find(nDid);
      ASSERT_NE(dialog.Texts().end(), it) << "no text for control " << nDid;
      EXPECT_FALSE(it->second.empty());
      if (strFolder != "Config_EN") {
        EXPECT_TRUE(HasNonAscii(it->second)) << it->second;
      }
      if (strFolder == "Config" && HasNonAscii(stControl.strText)) {
        EXPECT_EQ(stControl.strText, it->second);
      }
      auto* pWidget = page.findChild<QWidget*>(QStringLiteral("elc%1").arg(nId));
      ASSERT_NE(nullptr, pWidget);
      EXPECT_EQ(QString::fromStdString(it->second), pWidget->property("text").toString());
      ++nChecked;
    }
    EXPECT_EQ(nChecked, dialog.Texts().size()) << "the block names only the page's labels, switches and buttons";
    for (const auto& [nId, stControl] : templateTexts.Controls()) {
      auto* pList = qobject_cast<QComboBox*>(page.findChild<QWidget*>(QStringLiteral("elc%1").arg(nId)));
      for (std::size_t i = 0; i < stControl.vecItems.size(); ++i) {
        const std::string& strEntry = stControl.vecItems[i];
        if (strEntry.rfind("IDS_", 0) != 0) continue;
        SCOPED_TRACE(strEntry);
        const std::string strText = document.GetString(strEntry, NvrCommon::kNvrTextModule);
        EXPECT_FALSE(strText.empty());
        ASSERT_NE(nullptr, pList);
        EXPECT_EQ(strText, pList->itemText(static_cast<int>(i)).toStdString());
        const std::string& strEnglish = mapEnglish.at(strEntry);
        // Words: two small letters in a row ("Off", "1 cm"); a unit such as "60Hz" reads the same everywhere.
        const bool bWords = std::adjacent_find(strEnglish.begin(), strEnglish.end(), [](char a, char b) {
                              return a >= 'a' && a <= 'z' && b >= 'a' && b <= 'z';
                            }) != strEnglish.end();
        if (strFolder != "Config_EN" && bWords) {
          EXPECT_NE(strEnglish, strText) << "not translated";
        }
      }
    }
  }
  NvrCommon::LanguageDoc::Unload();
}

// The tool bar's record control shows the caption and radio texts of the loaded file, not the
// template's Chinese ones.
TEST(CameraLanguageFiles, TheRecordControlTakesItsTextsFromTheFile) {
  KestoTest::QtApplication();
  NvrCommon::LanguageDoc document;
  ASSERT_TRUE(document.LoadFile((ModuleFolder() / "Config_EN" / "ChinesePRC.xml").string()));
  // Never shown here: the unit behind it is not asked.
  CameraConfig::CRecordControlDlg dialog(CameraConfig::CCiuConfigLink::Real(), -1);
  EXPECT_EQ(QStringLiteral("Record control"), dialog.windowTitle());
  EXPECT_EQ(QStringLiteral("Automatic"), dialog.m_pAutomatic->text());
  EXPECT_EQ(QStringLiteral("Manual"), dialog.m_pManual->text());
  EXPECT_EQ(QStringLiteral("Off"), dialog.m_pOff->text());
  NvrCommon::LanguageDoc::Unload();
}

// Every "IDB_..." key the camera's code looks up (its configuration dialog's too) is in the skin
// table beside each language file, every name of that table resolves to a picture of the camera's
// own skin (a BMP file in the module's "BMP" folder that loads), and every file there is a
// picture identify reads.
TEST(CameraLanguageFiles, TheSkinTableNamesABitmapForEveryKey) {
  KestoTest::QtApplication();
  std::set<std::string> setKeys;
  const std::regex key("\"(IDB_[A-Za-z0-9_]+)\"");
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(CAMERA_CONTROLS_SOURCE_DIR) / "camera")) {
    const std::string strPath = entry.path().string();
    if (!entry.is_regular_file() || entry.path().extension() != ".cpp" || strPath.find("/tests/") != std::string::npos) {
      continue;
    }
    const std::string strText = std::regex_replace(ReadFile(entry.path()), std::regex("//[^\n]*"), "");
    for (std::sregex_iterator it(strText.begin(), strText.end(), key), end; it != end; ++it) setKeys.insert((*it)[1].str());
  }
  for (const char* pszKey : {"IDB_DEVICE", "IDB_PREVIEW_TOOLBAR", "IDB_PTZ_SBTNS", "IDB_PBBTNS", "IDB_RECORD_MOVESELEX",
                             "IDB_PBAXISFRIST_BTNS", "IDB_BITMAP11", "IDB_TABS_BITMAP9"}) {
    ASSERT_TRUE(setKeys.count(pszKey) != 0) << "the collector finds " << pszKey;
  }
  const fs::path skin = fs::canonical(ModuleFolder() / "BMP");
  const std::regex tableEntry("<LanguageID id=\"(IDB_[A-Za-z0-9_]+)\" path=\"[^\"]+\"");
  for (const char* pszFolder : {"Config", "Config_TC", "Config_RU", "Config_EN"}) {
    SCOPED_TRACE(pszFolder);
    ASSERT_TRUE(fs::exists(ModuleFolder() / pszFolder / NvrCommon::kSkinFileName));
    const std::string strTable = ReadFile(ModuleFolder() / pszFolder / NvrCommon::kSkinFileName);
    std::set<std::string> setTable;
    for (std::sregex_iterator it(strTable.begin(), strTable.end(), tableEntry), end; it != end; ++it)
      setTable.insert((*it)[1].str());
    for (const std::string& strKey : setKeys) EXPECT_TRUE(setTable.count(strKey) != 0) << strKey << " is not in the table";
    NvrCommon::LanguageDoc document;
    ASSERT_TRUE(document.LoadFile((ModuleFolder() / pszFolder / "ChinesePRC.xml").string()));
    for (const std::string& strKey : setTable) {
      SCOPED_TRACE(strKey);
      std::string strPath;
      ASSERT_TRUE(document.GetBitmapPath(strKey, NvrCommon::kNvrTextModule, strPath));
      ASSERT_TRUE(fs::is_regular_file(strPath)) << strPath;
      EXPECT_EQ(skin, fs::canonical(strPath).parent_path());
      EXPECT_EQ("BM", ReadFile(strPath).substr(0, 2));
      const QImage picture(QString::fromStdString(strPath));
      EXPECT_FALSE(picture.isNull());
    }
  }
  NvrCommon::LanguageDoc::Unload();
  for (const auto& entry : fs::directory_iterator(ModuleFolder() / "BMP")) {
    std::string strOutput;
    std::unique_ptr<FILE, int (*)(FILE*)> pPipe(popen(("identify '" + entry.path().string() + "' 2>&1").c_str(), "r"),
                                                &pclose);
    ASSERT_NE(nullptr, pPipe);
    char acBuffer[256];
    while (std::fgets(acBuffer, sizeof acBuffer, pPipe.get()) != nullptr) strOutput += acBuffer;
    const int iStatus = pclose(pPipe.release());
    KESTO_NEEDS(WEXITSTATUS(iStatus) != 127, "identify (imagemagick)");
    EXPECT_EQ(0, iStatus) << entry.path() << ": " << strOutput;
  }
}


}  // namespace
