// Ostrel's windows in the session's language. The record player reads the desktop program's
// language table, which ships in English only, so the walk runs in an English session over the
// shipped table: the main window (split screen, control bar, calendar, time bar), its system
// menu and what the menu's commands open, and every window that a button opens (the export and
// cut dialogs, the snapshot's messages) with the dialogs and message boxes those open. A text in
// another language's script fails, and so does a control whose text differs from its dialog's
// row in the language file. The windows are reached through the program's own buttons and menu,
// so a new one is checked without a change here.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "CLanguageRes.h"
#include "COstrelDlg.h"
#include "CReplyStateDlg.h"
#include "IPlaybackPlayer.h"
#include "KestoQtTestApp.h"
#include "OstrelTestSupport.h"
#include "TextCheck.h"
#include "WindowKit.h"

namespace {

using WindowKitTest::eSessionScript;

// The shipped table and pictures lie beside the tests.
constexpr const char* kProgramFolder = ".";

std::optional<QString> LanguageEntry(const QString& strDialogKey, int32_t nControlId) {
  const Orvane::CLanguageRes::DialogTexts stTexts = Orvane::CLanguageRes(kProgramFolder)
                                                        .GetDialogTexts(OstrelUi::COstrelTexts::kModule,
                                                                        strDialogKey.toStdString());
  for (const auto& [nId, strText] : stTexts.vecControls)
    if (nId == nControlId) return QString::fromStdString(strText);
  return std::nullopt;
}

TEST(OstrelLanguageCheckTest, TheMainWindowAndEveryWindowItOpensSpeakTheSessionsLanguage) {
  setenv("LANG", "en_US.UTF-8", 1);
  KestoTest::QtApp();
  ASSERT_EQ("en", Orvane::CLanguageRes::GetLanguageId());
  OstrelTest::CTestDay day;
  Ostrel::CMP4PlaybackPlayer player;
  OstrelUi::COstrelDlg dialog(player, day.Root(), kProgramFolder);
  dialog.resize(1366, 768);
  dialog.show();

  WindowKitTest::CTextCheck check(eSessionScript::eEnglish, &LanguageEntry);
  check.SetJudgeHidden(true);
  check.SetJudgeItemTexts(true);
  check.SetJudgeCrampedTexts(true);
  QString strWhere = QStringLiteral("main window");
  int nDepth = 0;
  std::function<void(QWidget&)> fnVisit = [&](QWidget& window) {
    check.CheckWindow(window, strWhere);
    if (nDepth >= 3 || qobject_cast<QMenu*>(&window) != nullptr) return;
    ++nDepth;
    WindowKitTest::SwitchEverythingOn(window, fnVisit);
    WindowKitTest::ClickEveryButton(window, fnVisit);
    --nDepth;
  };
  check.CheckWindow(dialog, strWhere);

  // The system menu and what each of its commands opens.
  strWhere = QStringLiteral("system menu");
  check.CheckWindow(dialog.SystemMenu(), strWhere);
  for (QAction* pAction : dialog.SystemMenu().actions()) {
    const int32_t nCommand = WindowKit::ControlId(pAction);
    if (nCommand == 0) continue;
    WindowKitTest::VisitModals(
        [&dialog, nCommand] {
          dialog.OnSysCommand(nCommand);
          QCoreApplication::processEvents();
        },
        fnVisit);
  }

  // The buttons of the main window, but those that end or hide it.
  strWhere = QStringLiteral("main window");
  WindowKitTest::ClickEveryButton(dialog, fnVisit, [](const QAbstractButton& button) {
    const int32_t nId = WindowKit::ControlId(&button);
    return nId == OstrelUi::CReplyStateDlg::kClose || nId == OstrelUi::CReplyStateDlg::kMinimise;
  });

  EXPECT_TRUE(check.Failures().isEmpty()) << check.Failures().size() << " texts:\n"
                                          << check.Failures().join(u'\n').toStdString();
  if (std::getenv("OSTREL_LANGUAGE_CHECK_LIST") != nullptr)
    std::cout << check.WindowsChecked().join(u'\n').toStdString() << "\n";
}

}  // namespace
