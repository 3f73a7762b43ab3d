#pragma once

// The whole desktop program in a test, put together as the program's start does it, in an English
// session on a data root of its own: the core (no adapter, no record writers), the language
// texts, the P2P path and shell, the setup dialogs, the dialog factory over a scripted adapter,
// and the main window on a 1366 x 768 desktop (no watchdog, no wait before prompts).

#include <gtest/gtest.h>

#include <memory>

#include "CLanguageTexts.h"
#include "COrvaneDialogs.h"
#include "COrvaneDlg.h"
#include "CP2PPath.h"
#include "CP2PShell.h"
#include "CSetupDialogs.h"
#include "ManageTestKit.h"
#include "UiTestSupport.h"

namespace OrvaneUi {
class CScreenItem;
}

namespace ManageTest {

// A left click in the middle of a video window, as a user selects it before a command of the
// window's menu or the control panel acts on it.
void ClickToSelect(OrvaneUi::CScreenItem& item);

class CProgramTest : public ::testing::Test {
 protected:
  // bSnapshots: the player library's snapshots give a picture.
  explicit CProgramTest(bool bSnapshots = false);
  ~CProgramTest() override;

  // Makes the main window and starts it as the program does, until its start has run; with bP2P
  // the P2P shell works on the window and its control panel too.
  void StartMainWindow(bool bP2P);
  Orvane::COrvaneCore& Core() const { return m_core.Core(); }

 private:
  // Set before everything else: the language follows LANG.
  struct tagEnglishSession {
    tagEnglishSession();
  } m_session;

 protected:
  CScriptedAdapter m_adapter;
  UiTest::CTestCore m_core;
  std::unique_ptr<OrvaneUi::CLanguageTexts> m_pTexts;
  std::unique_ptr<Orvane::CP2PPath> m_pPath;
  std::unique_ptr<OrvaneUi::CP2PShell> m_pP2P;
  std::unique_ptr<OrvaneSetup::CSetupDialogs> m_pSetup;
  std::unique_ptr<OrvaneUi::COrvaneDialogs> m_pDialogs;
  OrvaneUi::ShellState m_state;
  std::unique_ptr<OrvaneUi::COrvaneDlg> m_pMain;
};

}  // namespace ManageTest
