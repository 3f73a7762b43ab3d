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

#include "CDialogTextMap.h"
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
    const std::string strText = std::regex_replace(ReadFile(config / pszFile), std::regex("//[^\n]*"), "");
    ASSERT_FALSE(strText.empty()) << pszFile;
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

// Every "IDB_..." key the camera's code looks up is in the skin table beside each language file,
// and its bitmap is a picture identify reads.
TEST(CameraLanguageFiles, TheSkinTableNamesABitmapForEveryKey) {
  std::set<std::string> setKeys;
  const std::regex key("\"(IDB_[A-Za-z0-9_]+)\"");
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(CAMERA_CONTROLS_SOURCE_DIR) / "camera")) {
    const std::string strPath = entry.path().string();
    if (!entry.is_regular_file() || entry.path().extension() != ".cpp" || strPath.find("/tests/") != std::string::npos ||
        strPath.find("/camera/config/") != std::string::npos) {
      continue;
    }
    const std::string strText = std::regex_replace(ReadFile(entry.path()), std::regex("//[^\n]*"), "");
    for (std::sregex_iterator it(strText.begin(), strText.end(), key), end; it != end; ++it) setKeys.insert((*it)[1].str());
  }
  ASSERT_TRUE(setKeys.count("IDB_DEVICE") != 0);
  for (const char* pszFolder : {"Config", "Config_TC", "Config_RU", "Config_EN"}) {
    EXPECT_TRUE(fs::exists(ModuleFolder() / pszFolder / "BMPPRC.xml")) << pszFolder;
  }
  const std::string strSkins = ReadFile(ModuleFolder() / "Config_EN" / "BMPPRC.xml");
  for (const std::string& strKey : setKeys) {
    SCOPED_TRACE(strKey);
    EXPECT_NE(std::string::npos, strSkins.find("id=\"" + strKey + "\"")) << strKey;
  }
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
