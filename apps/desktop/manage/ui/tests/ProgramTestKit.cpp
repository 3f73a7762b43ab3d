/*
 * Builds the program's objects around a test core in the fixture's constructor, each taking
 * references to those made before it, and tears them down in reverse in the destructor. The main
 * window is not part of that: a test asks for it with StartMainWindow, which links it to the
 * existing dialogs and shell and then runs the event loop until its start is through.
 */
#include "ProgramTestKit.h"

#include <cstdlib>

#include <QApplication>
#include <QMouseEvent>

#include "CScreenItem.h"
#include "ShellIds.h"
#include "ShellPaths.h"
#include "WindowKit.h"

namespace ManageTest {

CProgramTest::tagEnglishSession::tagEnglishSession() {
  // The last argument replaces a LANG already in the environment, and it has to happen before the
  // application object is asked for.
  setenv("LANG", "en_US.UTF-8", 1);
  UiTest::App();
}

CProgramTest::CProgramTest(bool bSnapshots)
    : m_core(UiTest::CTestCore::tagSetup{.bSnapshots = bSnapshots, .bInitialise = false}) {
  m_pTexts = std::make_unique<OrvaneUi::CLanguageTexts>(OrvaneUi::ProgramFolder());
  m_pPath = std::make_unique<Orvane::CP2PPath>(Orvane::P2PPathServices{
      Core().Slots(), Core().Engine(), m_core.Observer(), m_core.Player(), Core().ConfigPath("Config.xml"),
      Core().Discovery()});
  // The core gets a plain pointer; ownership stays with m_pPath.
  Core().SetP2PPath(m_pPath.get());
  m_pP2P = std::make_unique<OrvaneUi::CP2PShell>(Core(), *m_pPath, *m_pTexts, m_core.Folder().Path(), m_core.Clock());
  m_pSetup = std::make_unique<OrvaneSetup::CSetupDialogs>(Core(), *m_pTexts, *m_pP2P);
  m_pDialogs = std::make_unique<OrvaneUi::COrvaneDialogs>(Core(), *m_pTexts, *m_pSetup, &m_adapter);
}

CProgramTest::~CProgramTest() {
  // The window goes first because it holds references to the dialogs, texts and core; the texts
  // and core follow as members after this body.
  m_pMain.reset();
  m_pDialogs.reset();
  m_pSetup.reset();
  m_pP2P.reset();
  m_pPath.reset();
}

void ClickToSelect(OrvaneUi::CScreenItem& item) {
  const QPointF ptCentre = QRectF(item.rect()).center();
  for (const QEvent::Type eType : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // Qt's buttons argument is the state after the event, so the release reports none held.
    QMouseEvent click(eType, ptCentre, item.mapToGlobal(ptCentre), Qt::LeftButton,
                      eType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&item, &click);
  }
  QCoreApplication::processEvents();
}

void CProgramTest::StartMainWindow(bool bP2P) {
  OrvaneUi::COrvaneDlg::Options options;
  options.stPanel.bStartWatchdog = false;
  options.stPanel.strProgramFolder = OrvaneUi::ProgramFolder();
  options.rectDesktop = QRect(0, 0, 1366, 768);
  options.nPromptSeconds = 0;
  m_pMain = std::make_unique<OrvaneUi::COrvaneDlg>(Core(), m_state, *m_pTexts, *m_pDialogs, nullptr, options);
  OrvaneUi::COrvaneDlg& main = *m_pMain;
  m_pDialogs->SetMainWindow(&main);
  m_pSetup->SetOwner(&main);
  m_pSetup->SetLoginHooks({[&main] { main.Messages().Send(OrvaneUi::kMsgUnlock); },
                           [&main] { main.Messages().Send(OrvaneUi::kMsgLock); },
                           [](const std::string&) {}});
  // The shell is attached before Initialise, so it is in place when the window starts.
  if (bP2P) {
    m_pP2P->SetOwner(&main);
    m_pP2P->Attach(main.PanelController());
  }
  main.Initialise();
  main.show();
  bool bStartDone = false;
  // Posted after Initialise, so with calls run in order the flag is set only behind what the start
  // had queued.
  WindowKit::CMessageTarget::PostCall(&main, [&bStartDone] { bStartDone = true; });
  ASSERT_TRUE(UiTest::ProcessEventsUntil([&] { return bStartDone; }));
}

}  // namespace ManageTest
