// The shipped English language table against the names the program looks up: every text, dialog
// entry and menu of the program's own table is there with a text; the check names what a table
// lacks; the log texts of the device edits read as what they are.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "CLanguageRes.h"
#include "CLogQuery.h"
#include "OrvaneLanguageNames.h"
#include "PlatformTestFolder.h"
#include "ShellIds.h"

using namespace OrvaneUi;

namespace {

// A program folder holding the given table as its English language file.
class CLanguageFolder {
 public:
  explicit CLanguageFolder(const std::string& strContent) {
    std::filesystem::create_directories(m_folder.Sub("config/language/en"));
    PlatformTest::WriteFile(m_folder.Sub("config/language/en/Language.xml"), strContent);
  }
  Orvane::CLanguageRes Language() const { return Orvane::CLanguageRes(m_folder.Path()); }

 private:
  PlatformTest::CTempFolder m_folder;
};

std::string ShippedEnglish() { return PlatformTest::ReadFile(ORVANE_SHIPPED_LANGUAGE); }

std::string Joined(const std::vector<std::string>& vecNames) {
  std::string strText;
  for (const std::string& strName : vecNames) strText += strName + " ";
  return strText;
}

std::string Lower(std::string strText) {
  std::transform(strText.begin(), strText.end(), strText.begin(), [](unsigned char c) { return std::tolower(c); });
  return strText;
}

}  // namespace

TEST(ShippedLanguageTable, EnglishHasEveryNameTheProgramLooksUp) {
  const std::string strShipped = ShippedEnglish();
  ASSERT_FALSE(strShipped.empty()) << ORVANE_SHIPPED_LANGUAGE;
  const CLanguageFolder folder(strShipped);
  const MissingLanguageNames stMissing = FindMissingLanguageNames(folder.Language());
  EXPECT_TRUE(stMissing.vecTexts.empty()) << "texts: " << Joined(stMissing.vecTexts);
  EXPECT_TRUE(stMissing.vecDialogs.empty()) << "dialogs: " << Joined(stMissing.vecDialogs);
  EXPECT_TRUE(stMissing.vecMenus.empty()) << "menus: " << Joined(stMissing.vecMenus);
  // The dialog entries carry their title (the page entries of the settings dialog have none: their
  // pages are tabs).
  for (const char* pszDialog : {"IDD_LOG_QUERY_DLG", "IDD_DEVICE_MANAGE_DLG", "IDD_ADD_DEVICE_DLG"}) {
    EXPECT_FALSE(folder.Language().GetDialogTexts("Orvane", pszDialog).strTitle.empty()) << pszDialog;
  }
}

TEST(ShippedLanguageTable, TheCheckNamesWhatATableLacks) {
  // A table with one text, an empty text, one dialog and one menu of the program's.
  const CLanguageFolder folder(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ContentConfig><ModuleName name=\"Orvane\"><StringRS>"
      "<LanguageID id=\"IDS_OK\" memo=\"OK\" /><LanguageID id=\"IDS_CANCEL\" memo=\"\" /></StringRS>"
      "<DialogRS name=\"IDD_PLAN_DLG\" title=\"\"><LanguageID did=\"1012\" memo=\"Sun\" /></DialogRS>"
      "<MenuRS name=\"IDR_MENU3\"><LanguageID did=\"32797\" sub=\"0\" id=\"0\" memo=\"Reconnect\" /></MenuRS>"
      "</ModuleName></ContentConfig>");
  const MissingLanguageNames stMissing = FindMissingLanguageNames(folder.Language());
  const auto Has = [](const std::vector<std::string>& vecNames, const char* pszName) {
    return std::find(vecNames.begin(), vecNames.end(), pszName) != vecNames.end();
  };
  EXPECT_EQ(OrvaneTextNames().size() - 1, stMissing.vecTexts.size());
  EXPECT_FALSE(Has(stMissing.vecTexts, "IDS_OK"));
  EXPECT_TRUE(Has(stMissing.vecTexts, "IDS_CANCEL"));
  EXPECT_TRUE(Has(stMissing.vecTexts, "IDS_SPLIT_25"));
  EXPECT_EQ(OrvaneDialogNames().size() - 1, stMissing.vecDialogs.size());
  EXPECT_TRUE(Has(stMissing.vecDialogs, "IDD_LOG_QUERY_DLG"));
  EXPECT_FALSE(Has(stMissing.vecDialogs, "IDD_PLAN_DLG"));
  EXPECT_EQ(std::vector<std::string>{"IDR_MENU2"}, stMissing.vecMenus);
}

TEST(ShippedLanguageTable, EverySplitBarButtonHasATooltipOfItsOwn) {
  const CLanguageFolder folder(ShippedEnglish());
  const Orvane::CLanguageRes language = folder.Language();
  std::vector<std::string> vecSeen;
  for (int32_t nId : {kBtnFullScreen, kBtnNormalScreen, 1028, 1029, 1030, 1031, 1032, 1033, 1034, 1035,
                      kBtnPreviousPage, kBtnNextPage, kBtnResetOrder}) {
    const char* pszName = SplitBarTooltipName(nId);
    ASSERT_NE(nullptr, pszName) << nId;
    const std::string strText = language.GetString("Orvane", pszName);
    EXPECT_FALSE(strText.empty()) << pszName;
    EXPECT_TRUE(std::find(vecSeen.begin(), vecSeen.end(), strText) == vecSeen.end()) << "twice: " << strText;
    vecSeen.push_back(strText);
  }
  // The split buttons name their count.
  for (const auto& [nId, pszCount] : {std::pair{1032, "25"}, std::pair{1033, "36"}, std::pair{1034, "42"},
                                      std::pair{1035, "64"}}) {
    EXPECT_NE(std::string::npos, language.GetString("Orvane", SplitBarTooltipName(nId)).find(pszCount)) << nId;
  }
  EXPECT_EQ(nullptr, SplitBarTooltipName(kBtnDeviceManager));
}

// The log query shows a row's code as its text: a rename (code 4, the old and the new name) must
// not read as a change of the device's network, and the codes of the device edits differ from
// those of adding and removing.
TEST(ShippedLanguageTable, DeviceEditRowsReadAsEdits) {
  const CLanguageFolder folder(ShippedEnglish());
  const Orvane::CLanguageRes language = folder.Language();
  const Orvane::CLogQuery query({nullptr, nullptr, nullptr},
                                [&language](const std::string& strId) { return language.GetString("Orvane", strId); });
  const std::string strEdit = query.CodeText(4);
  EXPECT_FALSE(strEdit.empty());
  EXPECT_EQ(std::string::npos, Lower(strEdit).find("network")) << strEdit;
  EXPECT_NE(query.CodeText(3), strEdit);
  EXPECT_NE(query.CodeText(5), strEdit);
}
