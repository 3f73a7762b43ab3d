// Orvane, the desktop program: one instance at a time (a second start wakes the first and ends),
// the core with its worker threads, and the main window. SIGTERM and SIGINT close the main
// window as its close would: every recording stops and is indexed and the threads end.
// Exit code 0.

#include <QApplication>
#include <QSocketNotifier>

#include "COrvaneApp.h"
#include "COrvaneCore.h"
#include "COrvaneDlg.h"
#include "CLanguageTexts.h"
#include "CPlaceholderDialogs.h"
#include "CSetupDialogs.h"
#include "CProgramFolder.h"
#include "CShellObserver.h"
#include "CTerminationSignal.h"
#include "ShellIds.h"
#include "ShellPaths.h"

int main(int argc, char** argv) {
  Orvane::COrvaneApp instance;
  if (instance.InitInstance(Orvane::COrvaneApp::Options{}) == Orvane::COrvaneApp::eStart::eWokeOther) {
    return 0;
  }
  KestoPlatform::CTerminationSignal::Install();
  QApplication application(argc, argv);
  const std::string strProgramFolder = KestoPlatform::CProgramFolder::Path();
  OrvaneUi::SetProgramFolder(strProgramFolder);

  OrvaneUi::CShellObserver observer;
  Orvane::CoreOptions coreOptions;
  coreOptions.pObserver = &observer;
  Orvane::COrvaneCore core(coreOptions);
  OrvaneUi::ShellState state;
  OrvaneUi::CLanguageTexts texts(strProgramFolder);
  // The dialogs not built yet stay the shell's placeholders; settings and login are built.
  OrvaneUi::CPlaceholderDialogs otherDialogs;
  OrvaneSetup::CSetupDialogs dialogs(core, texts, otherDialogs);
  OrvaneUi::COrvaneDlg::Options options;
  options.stPanel.strProgramFolder = strProgramFolder;
  OrvaneUi::COrvaneDlg dialog(core, state, texts, dialogs, &observer, options);
  dialogs.SetOwner(&dialog);
  // The login dialog unlocks (1028) and locks (1027) the screen and names the user in the bar.
  dialogs.SetLoginHooks({[&dialog] { dialog.Messages().Send(OrvaneUi::kMsgUnlock); },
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

  dialog.Initialise();
  dialog.show();
  application.exec();
  observer.Detach();
  return 0;
}
