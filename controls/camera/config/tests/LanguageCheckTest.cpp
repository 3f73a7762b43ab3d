// Every window of the camera's configuration dialog in the session's language: in an English and
// in a Russian session each group of the navigation buttons and each of its tabs is shown, and
// every push button of each page is clicked, with each choice of its short lists, so that each dialog, message box and menu it opens
// (and those these open in turn) is walked for its texts, a dialog's hidden widgets included. A
// text in another language's script fails, and so does a control whose text differs from its
// dialog's row in the language file, a list's header or row cut by its room, and in the Russian
// session an English word left untranslated. The groups and tabs come from the dialog's own navigation
// and the dialogs from the pages' own buttons, so a new page or dialog is checked without a
// change here.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>

#include "CCameraConfigDlg.h"
#include "CDialogTextMap.h"
#include "CFakeCamera.h"
#include "CameraConfigTexts.h"
#include "ControlUtilities.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "TextCheck.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;
using WindowKitTest::eSessionScript;

using WindowKitTest::tagLanguageSession;

// The control's language file's row of a dialog's control, as the control applies it.
const WindowKitTest::EntryLookup LanguageEntry = WindowKitTest::RowLookup<NvrCommon::CDialogTextMap>(
    [](const std::string& strDialogKey, NvrCommon::CDialogTextMap& stDialog) {
      return NvrCommon::LanguageDoc().ApplyDialogTexts(NvrCommon::kNvrTextModule, strDialogKey, stDialog);
    });

class LanguageCheckTest : public ::testing::TestWithParam<tagLanguageSession> {
 protected:
  void SetUp() override {
    KestoTest::QtApplication();
    CCameraFrameModel::ResetForTests();
    tagCameraBlocks::Typical().ScriptInto(camera);
    NvrCommon::LanguageDoc::Unload();
    // The camera control's language file as it ships: the NVR control's with the camera's texts.
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(std::string(CAMERACONFIG_LANGUAGE_DIR) + "/" +
                                                  GetParam().pszFolder + "/ChinesePRC.xml"));
    NvrCommon::SetResourceLanguage(NvrCommon::ResourceLanguageOfFolder(GetParam().pszFolder));
  }
  void TearDown() override {
    CCameraFrameModel::ResetForTests();
    NvrCommon::SetResourceLanguage(0);
    NvrCommon::LanguageDoc::Unload();
  }
  CFakeCamera camera;
};

TEST_P(LanguageCheckTest, EveryGroupTabAndTheDialogsItOpensSpeakTheSessionsLanguage) {
  CCameraConfigDlg dialog(camera, CameraOfType(113), nullptr, [] { return std::time_t{1773493509}; });
  WindowKitTest::CTextCheck check(GetParam().script, LanguageEntry);
  // Header and row texts cut by their section or cell are judged too.
  check.SetJudgeItemTexts(true);
  check.SetJudgeCrampedTexts(true);
  QString strWhere;
  // The dialog's message boxes go to the check with the texts they would show.
  dialog.SetMessageHandler([&](const std::string& strText, const std::string& strCaption) {
    check.CheckText(strWhere + QStringLiteral(" | message"), ConfigText(strText));
    check.CheckText(strWhere + QStringLiteral(" | message caption"), ConfigText(strCaption));
  });
  dialog.show();

  // In a Russian session a word in Latin letters with a small letter is an English text left
  // untranslated (the acronyms such as PTZ, OSD or DDNS are in capitals, and UPnP and PPPoE are
  // names); the font faces the system offers and the camera's own name and account are data.
  QStringList listEnglish;
  const auto fnEnglish = [&](QWidget& window) {
    if (GetParam().script != eSessionScript::eRussian) return;
    static const QRegularExpression kWord(QStringLiteral("[A-Za-z]*[a-z][A-Za-z]*"));
    static const QStringList kData = {QStringLiteral("UPnP"), QStringLiteral("PPPoE"), QStringLiteral("admin")};
    static const QStringList kFaces = QFontDatabase::families();
    for (const WindowKitTest::tagShownText& stText : WindowKitTest::CollectTexts(window, true)) {
      if (stText.strKind == QLatin1String("item") && kFaces.contains(stText.strText)) continue;
      if (stText.strText == QLatin1String("Gate camera")) continue;
      for (auto it = kWord.globalMatch(stText.strText); it.hasNext();) {
        const QString strWord = it.next().captured();
        if (strWord.size() < 2 || kData.contains(strWord)) continue;
        listEnglish << QStringLiteral("%1 | %2 | %3 %4: \"%5\"")
                           .arg(strWhere, stText.strWindow, stText.strWidget, stText.strKind, stText.strText);
        break;
      }
    }
  };
  int nDepth = 0;
  std::function<void(QWidget&)> fnVisit = [&](QWidget& window) {
    check.CheckWindow(window, strWhere);
    fnEnglish(window);
    if (nDepth >= 3) return;
    ++nDepth;
    WindowKitTest::SwitchEverythingOn(window, fnVisit);
    WindowKitTest::ClickEveryButton(window, fnVisit);
    --nDepth;
  };

  int nPages = 0;
  // The last button saves; the others show their groups.
  for (int32_t nButton = 0; nButton < 8; ++nButton) {
    if (dialog.Button(nButton) == nullptr) continue;
    dialog.SelectNavButton(nButton);
    for (int nTab = 0; nTab < dialog.TabBar()->count(); ++nTab) {
      dialog.TabBar()->setCurrentIndex(nTab);
      QWidget* pPage = dialog.CurrentPage();
      ASSERT_NE(nullptr, pPage) << nButton << "/" << nTab;
      ++nPages;
      strWhere = QStringLiteral("group %1 tab %2").arg(nButton).arg(nTab);
      check.SetJudgeHidden(true);
      WindowKitTest::SwitchEverythingOn(*pPage, fnVisit);
      check.SetJudgeHidden(false);
      check.CheckWindow(dialog, strWhere);
      fnEnglish(dialog);
      check.SetJudgeHidden(true);
      WindowKitTest::ClickEveryButton(*pPage, fnVisit);
      // The dialogs that a choice of the page leads to (the platform protocol's, for one).
      WindowKitTest::ForEachChoice(*pPage, fnVisit, [&] { WindowKitTest::ClickEveryButton(*pPage, fnVisit); });
      dialog.show();
    }
  }
  ASSERT_GT(nPages, 0);
  strWhere = QStringLiteral("save");
  WindowKitTest::VisitModals([&dialog] { dialog.Save(); }, fnVisit);

  EXPECT_TRUE(check.Failures().isEmpty()) << check.Failures().size() << " texts:\n"
                                          << check.Failures().join(u'\n').toStdString();
  listEnglish.removeDuplicates();
  EXPECT_TRUE(listEnglish.isEmpty()) << listEnglish.size() << " texts in English:\n"
                                     << listEnglish.join(u'\n').toStdString();
  if (std::getenv("CAMERA_LANGUAGE_CHECK_LIST") != nullptr)
    std::cout << check.WindowsChecked().join(u'\n').toStdString() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Sessions, LanguageCheckTest,
                         ::testing::ValuesIn(WindowKitTest::kControlSessions),
                         WindowKitTest::SessionTestName{});

}  // namespace
}  // namespace CameraConfigTest
