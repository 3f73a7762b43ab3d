// The program account as a new user meets it, through the program's own main window, dialog
// factories and login dialog on a data root of its own: the first start asks for the account,
// an empty password never unlocks, and the user check is worked by the keyboard.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "CImageButton.h"
#include "CLanguageTexts.h"
#include "CLoginDlg.h"
#include "COrvaneDialogs.h"
#include "COrvaneDlg.h"
#include "CP2PPath.h"
#include "CP2PShell.h"
#include "CPasswordHash.h"
#include "CSettingsFile.h"
#include "CSetupDialogs.h"
#include "DesktopTestSupport.h"
#include "ManageTestKit.h"
#include "ProgramTestKit.h"
#include "ShellIds.h"
#include "ShellPaths.h"
#include "TextCheck.h"
#include "UiTestSupport.h"
#include "WindowKit.h"

namespace {

class ProgramAccountTest : public ManageTest::CProgramTest {
 protected:
  void SetUp() override { StartMainWindow(false); }
  // The control panel's user check button, as a click on it runs it.
  void PressUserCheck() { m_pMain->PanelController().OnCommand(OrvaneUi::kBtnUserCheck); }
  std::string StoredPassword() const {
    Orvane::ConfigLogin stLogin;
    EXPECT_TRUE(Orvane::CSettingsFile::ReadLogin(Core().ConfigPath("Config.xml"), stLogin));
    return stLogin.strStoredPassword;
  }
  // Runs the action; each login dialog it opens goes to fnLogin, each message box over it is
  // recorded and closed.
  void WithLogin(const std::function<void()>& fnAct,
                 const std::function<void(OrvaneSetup::CLoginDlg&)>& fnLogin) {
    WindowKitTest::VisitModals(fnAct, [&](QWidget& window) {
      if (auto* pBox = qobject_cast<QMessageBox*>(&window)) {
        m_vecMessages.push_back(pBox->text().toStdString());
        return;
      }
      if (auto* pLogin = dynamic_cast<OrvaneSetup::CLoginDlg*>(&window)) {
        ++m_nLogins;
        fnLogin(*pLogin);
      }
    });
  }
  // Runs an action inside a visit: the message boxes it opens are recorded and closed.
  void Visiting(const std::function<void()>& fnAct) {
    WindowKitTest::VisitModals(fnAct, [this](QWidget& window) {
      if (auto* pBox = qobject_cast<QMessageBox*>(&window)) m_vecMessages.push_back(pBox->text().toStdString());
    });
  }
  static QLineEdit* Field(QWidget& dialog, int32_t nId) {
    return qobject_cast<QLineEdit*>(WindowKit::FindChildControl(&dialog, nId));
  }
  void Click(QWidget& dialog, int32_t nId) {
    auto* pButton = qobject_cast<QAbstractButton*>(WindowKit::FindChildControl(&dialog, nId));
    ASSERT_NE(nullptr, pButton) << nId;
    Visiting([pButton] { pButton->click(); });
  }
  std::string Text(const char* pszId) const { return m_pTexts->Text(pszId); }

  std::vector<std::string> m_vecMessages;
  int m_nLogins = 0;
};

// The data root had no settings file: the program made one that names the user "admin" and no
// password. OK with the password field empty never unlocks; the first start's dialog asks for the
// password twice and refuses an empty one; the account it sets then unlocks, an empty field not.
TEST_F(ProgramAccountTest, ANewDataRootAsksForTheAccountAndAnEmptyPasswordNeverUnlocks) {
  ASSERT_TRUE(m_state.bUiLocked.load());
  ASSERT_EQ("", StoredPassword());
  // The user check with nothing typed.
  WithLogin([this] { PressUserCheck(); },
            [this](OrvaneSetup::CLoginDlg& dialog) {
              Click(dialog, 1021);
              QCoreApplication::processEvents();
              EXPECT_TRUE(dialog.isVisible());
            });
  EXPECT_EQ(1, m_nLogins);
  EXPECT_TRUE(m_state.bUiLocked.load());

  // The first start: the dialog offers the account, with the user filled in.
  m_nLogins = 0;
  m_vecMessages.clear();
  WithLogin(
      [this] {
        m_pSetup->AskForAccountAtFirstStart();
        UiTest::ProcessEventsUntil([this] { return m_nLogins > 0; });
      },
      [this](OrvaneSetup::CLoginDlg& dialog) {
        EXPECT_TRUE(dialog.OffersAccount());
        EXPECT_EQ("admin", Field(dialog, 1025)->text().toStdString());
        EXPECT_TRUE(Field(dialog, OrvaneSetup::CLoginDlg::kRepeatPassword)->isVisible());
        Click(dialog, 1021);  // both fields empty
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.isVisible());
        Field(dialog, 1026)->setText("s3cret");
        Field(dialog, OrvaneSetup::CLoginDlg::kRepeatPassword)->setText("s3cret");
        Click(dialog, 1021);
      });
  EXPECT_EQ(1, m_nLogins);
  EXPECT_EQ(std::vector<std::string>{Text("IDS_TIP_ACCOUNT_PASSWORD_EMPTY")}, m_vecMessages);
  ASSERT_TRUE(UiTest::ProcessEventsUntil([this] { return !m_state.bUiLocked.load(); }));
  EXPECT_TRUE(KestoPlatform::CPasswordHash::Matches("s3cret", StoredPassword()));

  // Set: a later start does not ask again.
  m_nLogins = 0;
  WithLogin(
      [this] {
        m_pSetup->AskForAccountAtFirstStart();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
      },
      [](OrvaneSetup::CLoginDlg&) {});
  EXPECT_EQ(0, m_nLogins);

  // Locked again, an empty field is wrong and the right password unlocks.
  m_pMain->Messages().Send(OrvaneUi::kMsgLock);
  ASSERT_TRUE(UiTest::ProcessEventsUntil([this] { return m_state.bUiLocked.load(); }));
  m_vecMessages.clear();
  WithLogin([this] { PressUserCheck(); },
            [this](OrvaneSetup::CLoginDlg& dialog) {
              EXPECT_FALSE(dialog.OffersAccount());
              Click(dialog, 1021);
              QCoreApplication::processEvents();
              EXPECT_TRUE(dialog.isVisible());
              Field(dialog, 1026)->setText("s3cret");
              Click(dialog, 1021);
            });
  EXPECT_EQ(std::vector<std::string>{Text("IDS_TIP_USERNAME_OR_PASSWORD_WRONG")}, m_vecMessages);
  ASSERT_TRUE(UiTest::ProcessEventsUntil([this] { return !m_state.bUiLocked.load(); }));
}

// The user check by the keyboard: Tab goes from the fields to every button, Enter in the
// password field is OK, Enter on Cancel cancels.
TEST_F(ProgramAccountTest, TheUserCheckIsWorkedByTheKeyboard) {
  std::vector<Orvane::ConfigValue> vecValues = {
      {"Login", "pwd", KestoPlatform::CPasswordHash::Hash("pw", 1000)}};
  ASSERT_TRUE(Orvane::CSettingsFile::Write(Core().ConfigPath("Config.xml"), vecValues));
  const struct {
    const char* pszWhat;
    int nTabs;         // Tab presses after the password field
    int32_t nFocused;  // the control that then has the focus
    bool bUnlocks;
  } aCases[] = {{"Enter in the password field", 0, 1026, true},
                {"Tab past the remember box to OK", 2, 1021, true},
                {"Tab to Lock", 3, 1038, false},
                {"Tab to Cancel", 4, 1039, false}};
  for (const auto& stCase : aCases) {
    m_pMain->Messages().Send(OrvaneUi::kMsgLock);
    ASSERT_TRUE(UiTest::ProcessEventsUntil([this] { return m_state.bUiLocked.load(); }));
    m_nLogins = 0;
    WithLogin([this] { PressUserCheck(); },
              [&](OrvaneSetup::CLoginDlg& dialog) {
                QApplication::setActiveWindow(&dialog);
                QLineEdit* pPassword = Field(dialog, 1026);
                pPassword->setFocus();
                QTest::keyClicks(pPassword, "pw");
                for (int i = 0; i < stCase.nTabs; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                ASSERT_NE(nullptr, QApplication::focusWidget()) << stCase.pszWhat;
                EXPECT_EQ(stCase.nFocused, WindowKit::ControlId(QApplication::focusWidget())) << stCase.pszWhat;
                Visiting([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
                QCoreApplication::processEvents();
                EXPECT_FALSE(dialog.isVisible()) << stCase.pszWhat;
              });
    EXPECT_EQ(1, m_nLogins) << stCase.pszWhat;
    QCoreApplication::processEvents();
    EXPECT_EQ(!stCase.bUnlocks, m_state.bUiLocked.load()) << stCase.pszWhat;
  }
}

// The settings dialog's tabs and the plan editor's title in the shipped language file are
// capitalised as the other tabs are, and the linkage list says "On" as the plan list does.
TEST_F(ProgramAccountTest, TheSettingsTabsAndTheirListsSpeakAlike) {
  m_state.bUiLocked = false;
  std::vector<std::string> vecTabs;
  WindowKitTest::VisitModals([this] { m_pSetup->SystemSettings(); },
                             [&vecTabs](QWidget& window) {
                               // The tab sheet's bar (the sheet itself has no meta object).
                               for (QTabBar* pTabs : window.findChildren<QTabBar*>())
                                 for (int i = 0; i < pTabs->count(); ++i)
                                   vecTabs.push_back(pTabs->tabText(i).toStdString());
                             });
  ASSERT_EQ(4u, vecTabs.size());
  for (const std::string& strTab : vecTabs) {
    ASSERT_FALSE(strTab.empty());
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(strTab[0]))) << strTab;
  }
  const std::string strPlanTitle = Text("IDS_RECORD_PLAN");
  ASSERT_FALSE(strPlanTitle.empty());
  EXPECT_TRUE(std::isupper(static_cast<unsigned char>(strPlanTitle[0]))) << strPlanTitle;
  EXPECT_EQ("On", Text("IDS_ENABLE"));
}

}  // namespace
