// Every window of the configuration dialog in the session's language: in an English and in a
// Russian session each listed page is shown, and every push button of each page is clicked, so
// that each dialog, message box and menu it opens (and those these open in turn) is walked for
// its texts, a dialog's hidden widgets included. A text in another language's script fails, and so does a control whose text differs
// from its dialog's entry in the language file. The pages come from the frame's own page list
// and the dialogs from the pages' own buttons, so a new page or dialog is checked without a
// change here.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTabBar>

#include <cstring>
#include <functional>
#include <iostream>

#include "CConfigFrame.h"
#include "CDialogTextMap.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "ControlUtilities.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "PageDialogs.h"
#include "PageSupport.h"
#include "ConfigText.h"
#include "TextCheck.h"

namespace NvrConfigTest {
namespace {

using WindowKitTest::eSessionScript;

using WindowKitTest::tagLanguageSession;

// The control's language file's row of a dialog's control, as the control applies it.
const WindowKitTest::EntryLookup LanguageEntry = WindowKitTest::RowLookup<NvrCommon::CDialogTextMap>(
    [](const std::string& strDialogKey, NvrCommon::CDialogTextMap& stDialog) {
      return NvrCommon::LanguageDoc().ApplyDialogTexts(NvrCommon::kNvrTextModule, strDialogKey, stDialog);
    });

class LanguageCheckTest : public ConfigFixture, public ::testing::WithParamInterface<tagLanguageSession> {
 protected:
  void SetUp() override {
    KestoTest::QtApplication();
    ConfigFixture::SetUp();
    std::string strFile = NVRCONFIG_LANGUAGE_FILE;
    strFile.replace(strFile.rfind("/Config/"), 8, std::string("/") + GetParam().pszFolder + "/");
    NvrCommon::LanguageDoc::Unload();
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strFile));
    NvrCommon::SetResourceLanguage(NvrCommon::ResourceLanguageOfFolder(GetParam().pszFolder));
  }
  void TearDown() override {
    NvrCommon::SetResourceLanguage(0);
    NvrCommon::LanguageDoc::Unload();
    ConfigFixture::TearDown();
  }
};


// Turns on the custom-function switches that list the optional pages and show the optional
// controls (advanced picture, e-mail, manual and event record, disk groups, maintenance).
void SwitchEverythingOn(DeviceCustomStruct& stCustom) {
  for (const uint32_t dwOffset : {24u, 32u, 40u, 72u, 80u}) {
    const uint32_t dwOn = 1;
    std::memcpy(reinterpret_cast<char*>(&stCustom) + dwOffset, &dwOn, sizeof dwOn);
  }
}

TEST_P(LanguageCheckTest, EveryPageAndTheDialogsItOpensSpeakTheSessionsLanguage) {
  tagDeviceBlocks stBlocks(4);
  SwitchEverythingOn(stBlocks.stCustom);
  stBlocks.stCustom.Storage.WorkMode = 1;
  stBlocks.stCustom.Alarm.WorkMode = 1;
  stBlocks.stInfo.AlarmOutChannels = 4;
  stBlocks.stInfo.AlarmInChannels = 4;  // the alarm input page's linkage dialogs
  // A device with alarm outputs lists each output's record, and one with DDNS its services, as
  // the output page's and the DDNS dialog's lists show them.
  for (int n = 0; n < 4; ++n) stBlocks.stAlarm.AlarmOut[n].Valid = 1;
  stBlocks.stNetwork.DDNSCfg.DdnsProtocolCount = 2;
  std::strcpy(stBlocks.stNetwork.DDNSCfg.DDNS[0].ProtocolName, "DynDNS");
  std::strcpy(stBlocks.stNetwork.DDNSCfg.DDNS[1].ProtocolName, "No-IP");
  stBlocks.ScriptInto(fake);
  LeaveLogin(stBlocks);
  NvrConfig::CConfigFrame frame(fake, kUser, "admin");
  ASSERT_EQ(0, frame.LoadAll());
  frame.show();

  WindowKitTest::CTextCheck check(GetParam().script, LanguageEntry);
  QString strWhere;
  // Header and row texts that their section or cell cuts fail as a cut caption does.
  check.SetJudgeItemTexts(true);
  check.SetJudgeCrampedTexts(true);
  // Sentence tails shown alone, empty lists, and message box buttons in the toolkit's words.
  QStringList listFaults;
  int nDepth = 0;
  std::function<void(QWidget&)> fnVisit = [&](QWidget& window) {
    check.CheckWindow(window, strWhere);
    for (const QString& strTail : WindowKitTest::SentenceTails(window, true)) listFaults << strWhere + " | " + strTail;
    for (const QString& strEmpty : WindowKitTest::EmptyLists(window)) listFaults << strWhere + " | " + strEmpty;
    // Three levels reach the dialogs that a page's dialog opens and their message boxes.
    if (nDepth >= 3) return;
    ++nDepth;
    WindowKitTest::SwitchEverythingOn(window, fnVisit);
    WindowKitTest::ClickEveryButton(window, fnVisit);
    --nDepth;
  };

  const std::vector<const NvrConfig::tagPageEntry*> vecPages = frame.Pages().ListedPages();
  ASSERT_EQ(NvrConfig::PageTable().size(), vecPages.size()) << "every page is listed with the switches on";
  for (const NvrConfig::tagPageEntry* pEntry : vecPages) {
    frame.SelectNavButton(pEntry->nGroup - 1);
    const std::vector<const NvrConfig::tagPageEntry*> vecTabs = frame.Pages().Tabs();
    for (size_t n = 0; n < vecTabs.size(); ++n)
      if (vecTabs[n] == pEntry) frame.TabBar()->setCurrentIndex(static_cast<int>(n));
    QWidget* pPage = frame.PageWidget(pEntry->nDialog);
    ASSERT_NE(nullptr, pPage) << pEntry->nDialog;
    ASSERT_EQ(pPage, frame.CurrentPage()) << pEntry->nDialog;
    strWhere = QStringLiteral("page %1").arg(pEntry->nDialog);
    // The frame as it shows the page, with the page's options on; its dialogs with what they
    // hide now, since another state of their options shows it.
    check.SetJudgeHidden(true);
    WindowKitTest::SwitchEverythingOn(*pPage, fnVisit);
    check.SetJudgeHidden(false);
    check.CheckWindow(frame, strWhere);
    for (const QString& strTail : WindowKitTest::SentenceTails(frame, false)) listFaults << strWhere + " | " + strTail;
    for (const QString& strEmpty : WindowKitTest::EmptyLists(frame)) listFaults << strWhere + " | " + strEmpty;
    check.SetJudgeHidden(true);
    WindowKitTest::ClickEveryButton(*pPage, fnVisit);
    // A click may have closed the frame (its own close) or left it elsewhere.
    frame.show();
  }
  strWhere = QStringLiteral("save");
  WindowKitTest::VisitModals([&frame] { frame.Save(); }, fnVisit);

  EXPECT_TRUE(check.Failures().isEmpty()) << check.Failures().size() << " texts:\n"
                                          << check.Failures().join(u'\n').toStdString();
  EXPECT_TRUE(listFaults.isEmpty()) << listFaults.join(u'\n').toStdString();
  // The walk reached the pages' dialogs, not only the pages.
  EXPECT_FALSE(check.WindowsChecked().filter(QStringLiteral("(NvrConfig::CConfigFrame)")).size() ==
               check.WindowsChecked().size());
  // It reached the dialogs that work on a chosen row (user rights, channel binding) and the alarm
  // linkage dialogs.
  for (const char* pszClass : {"CUserRightsDialog", "CChannelBindDialog", "CMaskBoxesDialog", "CPtzDialog", "CScreenDialog"}) {
    EXPECT_FALSE(check.WindowsChecked().filter(QStringLiteral("(NvrConfig::%1)").arg(QLatin1String(pszClass))).isEmpty())
        << pszClass;
  }
  if (std::getenv("NVRCONFIG_LANGUAGE_CHECK_LIST") != nullptr)
    std::cout << check.WindowsChecked().join(u'\n').toStdString() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Sessions, LanguageCheckTest,
                         ::testing::ValuesIn(WindowKitTest::kControlSessions),
                         WindowKitTest::SessionTestName{});

}  // namespace
}  // namespace NvrConfigTest
