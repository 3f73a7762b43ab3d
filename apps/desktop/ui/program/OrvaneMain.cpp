// Orvane, the desktop program: one instance at a time (a second start wakes the first and ends),
// the core with its worker threads, and the main window. SIGTERM and SIGINT close the main
// window as its close would: every recording stops and is indexed and the threads end.
// Exit code 0.

#include <QApplication>
#include <QSocketNotifier>

#include "COrvaneApp.h"
#include "COrvaneCore.h"
#include "COrvaneDlg.h"
#include "OrvaneLanguageNames.h"
#include "OrvaneLog.h"
#include "CLanguageRes.h"
#include "CLanguageTexts.h"
#include "COrvaneDialogs.h"
#include "CP2PPath.h"
#include "CP2PShell.h"
#include "CProgramFolder.h"
#include "CSetupDialogs.h"
#include "CShellObserver.h"
#include "CTerminationSignal.h"
#include "ShellIds.h"
#include "ShellPaths.h"
#include "WindowKit.h"

int main(int argc, char** argv) {
  Orvane::COrvaneApp instance;
  if (instance.InitInstance(Orvane::COrvaneApp::Options{}) == Orvane::COrvaneApp::eStart::eWokeOther) {
    return 0;
  }
  KestoPlatform::CTerminationSignal::Install();
  QApplication application(argc, argv);
  const std::string strProgramFolder = KestoPlatform::CProgramFolder::Path();
  OrvaneUi::SetProgramFolder(strProgramFolder);
  // Qt's standard buttons of the program's message boxes take the language file's words.
  WindowKit::SetStandardButtonTexts([language = Orvane::CLanguageRes(strProgramFolder)](const std::string& strKey) {
    return language.GetString("Orvane", strKey);
  });

  OrvaneUi::CShellObserver observer;
  Orvane::CoreOptions coreOptions;
  coreOptions.pObserver = &observer;
  Orvane::COrvaneCore core(coreOptions);
  OrvaneUi::ShellState state;
  OrvaneUi::CLanguageTexts texts(strProgramFolder);
  // Every name the program looks up that the language table lacks shows as an empty text: said
  // once, here, with the file it was looked up in.
  const OrvaneUi::MissingLanguageNames stMissing = OrvaneUi::FindMissingLanguageNames(texts.Language());
  for (const auto& [pszKind, pvecNames] : {std::pair{"text", &stMissing.vecTexts},
                                           std::pair{"dialog", &stMissing.vecDialogs},
                                           std::pair{"menu", &stMissing.vecMenus}}) {
    for (const std::string& strName : *pvecNames) {
      ORVANE_LOG("the language table %s has no %s %s", texts.Language().FilePath().c_str(), pszKind, strName.c_str());
    }
  }
  // The P2P objects are set up by the core's start, before the first window connects.
  Orvane::CP2PPath p2pPath(Orvane::P2PPathServices{core.Slots(), core.Engine(), observer, core.Player(),
                                                   core.ConfigPath("Config.xml"), core.Discovery()});
  core.SetP2PPath(&p2pPath);
  // The remote replay of P2P windows; the end of the chain of dialog factories.
  OrvaneUi::CP2PShell p2pDialogs(core, p2pPath, texts, core.DataRoot(), Orvane::CSystemClock::Instance());
  // The login and settings dialogs; remote replay from the P2P shell.
  OrvaneSetup::CSetupDialogs setupDialogs(core, texts, p2pDialogs);
  // The device management dialogs and the log query; the rest from the setup dialogs.
  OrvaneUi::COrvaneDialogs dialogs(core, texts, setupDialogs);
  OrvaneUi::COrvaneDlg::Options options;
  options.stPanel.strProgramFolder = strProgramFolder;
  OrvaneUi::COrvaneDlg dialog(core, state, texts, dialogs, &observer, options);
  dialogs.SetMainWindow(&dialog);
  setupDialogs.SetOwner(&dialog);
  // The login dialog unlocks (1028) and locks (1027) the screen and names the user in the bar.
  setupDialogs.SetLoginHooks({[&dialog] { dialog.Messages().Send(OrvaneUi::kMsgUnlock); },
                              [&dialog] { dialog.Messages().Send(OrvaneUi::kMsgLock); },
                              [&dialog](const std::string& strText) {
                                dialog.SplitBar()->SetLoginUser(QString::fromStdString(strText));
                              }});
  observer.Attach(&dialog);

  QSocketNotifier termination(KestoPlatform::CTerminationSignal::Fd(), QSocketNotifier::Read);
  QObject::connect(&termination, &QSocketNotifier::activated, &dialog, [&dialog, &termination] {
    termination.setEnabled(false);
    dialog.close();
  });

  p2pDialogs.SetOwner(&dialog);
  p2pDialogs.Attach(dialog.PanelController());
  dialog.Initialise();
  dialog.show();
  setupDialogs.AskForAccountAtFirstStart();  // a new data root's program account
  application.exec();
  observer.Detach();
  return 0;
}
