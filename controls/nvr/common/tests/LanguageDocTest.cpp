#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CDialogTextMap.h"
#include "LanguageDoc.h"

namespace {

namespace fs = std::filesystem;
using NvrCommon::LanguageDoc;

constexpr const char* kTwoModules = R"(<?xml version="1.0" encoding="UTF-8"?>
<ContentConfig>
  <ModuleName name="Other">
    <StringRS><LanguageID id="IDS_PROMPT" memo="other prompt"/></StringRS>
  </ModuleName>
  <ModuleName name="ZEZezuvar">
    <StringRS>
      <LanguageID id="IDS_PROMPT" memo="提示 &amp; more"/>
      <LanguageID id="IDS_PROMPT" memo="second of the key"/>
      <LanguageID id="IDS_EMPTY" memo=""/>
    </StringRS>
    <DialogRS name="IDD_LOGIN" title="Login">
      <LanguageID did="1001" memo="User"/>
      <LanguageID did="1002" memo="Password"/>
      <LanguageID did="1001" memo="User name"/>
      <LanguageID did="abc" memo="no number"/>
      <LanguageID did="77x" memo="leading number"/>
    </DialogRS>
    <DialogRS name="IDD_LOGIN" title="Second login dialog"/>
    <BMPRS>
      <LanguageID id="IDB_RELATIVE" path="skin\tbar.bmp"/>
      <LanguageID id="IDB_ABSOLUTE" path="/usr/share/x.bmp"/>
    </BMPRS>
  </ModuleName>
  <ModuleName name="ZEZezuvar">
    <StringRS><LanguageID id="IDS_LATER" memo="later module"/></StringRS>
  </ModuleName>
</ContentConfig>
)";

// A control module folder with language files below it.
class CLanguageDocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char acTemplate[] = "/tmp/languagedoc-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(acTemplate));
    m_strModule = acTemplate;
    LanguageDoc::Unload();
  }
  void TearDown() override {
    LanguageDoc::Unload();
    fs::remove_all(m_strModule);
  }
  std::string Write(const std::string& strFolder, const std::string& strText) {
    fs::create_directories(m_strModule + "/" + strFolder);
    std::string strPath = m_strModule + "/" + strFolder + "/ChinesePRC.xml";
    std::ofstream(strPath) << strText;
    return strPath;
  }

  std::string m_strModule;
  LanguageDoc m_document;
};

TEST(LanguageFolder, LocaleNamesChooseTheFolder) {
  const std::pair<const char*, const char*> cases[] = {
      {"zh_HK.UTF-8", "Config_TC"}, {"zh_TW", "Config_TC"},   {"zh_MO.UTF-8@x", "Config_TC"},
      {"zh_CN.UTF-8", "Config"},    {"zh_SG", "Config"},      {"zh", "Config"},
      {"ru_RU.UTF-8", "Config_RU"}, {"ru", "Config_RU"},      {"en_US.UTF-8", "Config_EN"},
      {"C", "Config_EN"},           {"POSIX", "Config_EN"},   {"", "Config_EN"},
      {"de_DE@euro", "Config_EN"},  {"zhx_TW", "Config_EN"},
  };
  for (const auto& [pszLocale, pszFolder] : cases) EXPECT_EQ(pszFolder, NvrCommon::GetLanguageFolderFor(pszLocale)) << pszLocale;
  // The module texts follow the file's language (Russian has none: English ones).
  const std::pair<const char*, int32_t> resources[] = {{"Config", 0}, {"Config_EN", 1}, {"Config_TC", 2}, {"Config_RU", 1}};
  for (const auto& [pszFolder, nIndex] : resources) EXPECT_EQ(nIndex, NvrCommon::ResourceLanguageOfFolder(pszFolder)) << pszFolder;

  std::optional<std::string> optAll, optMessages, optLang;
  for (auto [pszName, pOpt] : {std::pair{"LC_ALL", &optAll}, std::pair{"LC_MESSAGES", &optMessages},
                               std::pair{"LANG", &optLang}}) {
    if (const char* pszValue = std::getenv(pszName)) *pOpt = pszValue;
  }
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "zh_HK.UTF-8", 1);
  EXPECT_EQ("Config_TC", NvrCommon::GetLanguageFolder());
  setenv("LC_MESSAGES", "ru_RU.UTF-8", 1);
  EXPECT_EQ("Config_RU", NvrCommon::GetLanguageFolder());
  setenv("LC_ALL", "en_GB.UTF-8", 1);
  EXPECT_EQ("Config_EN", NvrCommon::GetLanguageFolder());
  for (auto [pszName, pOpt] : {std::pair{"LC_ALL", &optAll}, std::pair{"LC_MESSAGES", &optMessages},
                               std::pair{"LANG", &optLang}}) {
    if (*pOpt)
      setenv(pszName, (*pOpt)->c_str(), 1);
    else
      unsetenv(pszName);
  }
}

TEST_F(CLanguageDocTest, LookupsFindTheFirstModuleKeyAndDialogOfTheirName) {
  ASSERT_TRUE(m_document.LoadFile(Write("Config_EN", kTwoModules)));
  EXPECT_EQ("提示 & more", m_document.GetString("IDS_PROMPT", "ZEZezuvar"));
  EXPECT_EQ("other prompt", m_document.GetString("IDS_PROMPT", "Other"));
  EXPECT_EQ("", m_document.GetString("IDS_LATER", "ZEZezuvar")) << "a second module of the name is not read";
  EXPECT_EQ("", m_document.GetString("IDS_MISSING", "ZEZezuvar"));
  EXPECT_EQ("", m_document.GetString("IDS_PROMPT", "zezezuvar")) << "names match exactly";

  NvrCommon::CDialogTextMap dialog;
  ASSERT_TRUE(m_document.ApplyDialogTexts("ZEZezuvar", "IDD_LOGIN", dialog));
  EXPECT_EQ("Login", dialog.Caption());
  const std::map<int32_t, std::string> expected = {
      {1001, "User name"}, {1002, "Password"}, {0, "no number"}, {77, "leading number"}};
  EXPECT_EQ(expected, dialog.Texts()) << "the later item of an id wins";

  NvrCommon::CDialogTextMap untouched;
  EXPECT_FALSE(m_document.ApplyDialogTexts("ZEZezuvar", "IDD_NONE", untouched));
  EXPECT_FALSE(m_document.ApplyDialogTexts("None", "IDD_LOGIN", untouched));
  EXPECT_FALSE(untouched.Caption().has_value());
  EXPECT_TRUE(untouched.Texts().empty());
}

TEST_F(CLanguageDocTest, SkinPathsComeFromTheModuleFolderNeverTheCurrentOne) {
  ASSERT_TRUE(m_document.LoadFile(Write("Config", kTwoModules)));
  std::string strPath = "unchanged";
  ASSERT_TRUE(m_document.GetBitmapPath("IDB_RELATIVE", "ZEZezuvar", strPath));
  EXPECT_EQ(m_strModule + "/skin/tbar.bmp", strPath);
  ASSERT_TRUE(m_document.GetBitmapPath("IDB_ABSOLUTE", "ZEZezuvar", strPath));
  EXPECT_EQ("/usr/share/x.bmp", strPath);
  strPath = "unchanged";
  EXPECT_FALSE(m_document.GetBitmapPath("IDB_MISSING", "ZEZezuvar", strPath));
  EXPECT_EQ("unchanged", strPath);
}

TEST_F(CLanguageDocTest, AFailedLoadKeepsTheTableItHad) {
  EXPECT_EQ("", m_document.GetString("IDS_PROMPT", "ZEZezuvar")) << "nothing before the first load";
  ASSERT_TRUE(m_document.LoadFile(Write("Config", kTwoModules)));
  EXPECT_FALSE(m_document.LoadFile(m_strModule + "/Config_RU/ChinesePRC.xml")) << "missing file";
  EXPECT_FALSE(m_document.LoadFile(Write("Config_TC", "<ContentConfig><ModuleName name=")));
  EXPECT_FALSE(m_document.LoadFile(Write("Config_EN", "<OtherRoot/>")));
  LanguageDoc other;
  EXPECT_EQ("提示 & more", other.GetString("IDS_PROMPT", "ZEZezuvar")) << "one table for every document";
}

TEST_F(CLanguageDocTest, LookupsOnOtherThreadsWhileTheTableIsReloaded) {
  const std::string strPath = Write("Config", kTwoModules);
  ASSERT_TRUE(m_document.LoadFile(strPath));
  std::atomic<bool> bStop{false};
  std::atomic<int> iWrong{0};
  std::vector<std::thread> vecReaders;
  for (int i = 0; i < 3; ++i) {
    vecReaders.emplace_back([&] {
      LanguageDoc document;
      while (!bStop.load()) {
        if (document.GetString("IDS_PROMPT", "ZEZezuvar") != "提示 & more") ++iWrong;
        NvrCommon::CDialogTextMap dialog;
        if (!document.ApplyDialogTexts("ZEZezuvar", "IDD_LOGIN", dialog) || dialog.Texts().size() != 4) ++iWrong;
      }
    });
  }
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(m_document.LoadFile(strPath));
  bStop.store(true);
  for (std::thread& reader : vecReaders) reader.join();
  EXPECT_EQ(0, iWrong.load()) << "a lookup always sees one whole table";
}

}  // namespace
