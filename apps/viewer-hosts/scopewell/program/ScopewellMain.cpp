// Scopewell, the P2P camera viewer: one instance at a time (a second start sends the wake-up
// datagram "1" to the running one on 127.0.0.1:3799 and ends with 0), the full-screen main window
// with the live view, the device list and the folders page. The wake-up listener's thread hands
// the show to the UI thread.

#include <QApplication>
#include <QScreen>

#include "CInstanceLock.h"
#include "CProgramFolder.h"
#include "CScopewellDlg.h"

int main(int argc, char** argv) {
  KestoPlatform::CInstanceLock lock;
  if (lock.TryAcquire(KestoPlatform::CInstanceLock::DefaultPath("Scopewell")) ==
      KestoPlatform::CInstanceLock::eResult::eHeldElsewhere) {
    Orvane::CWakeUpListener::SendWakeUp(Scopewell::kScopewellWakeUpPort);
    return 0;
  }
  QApplication application(argc, argv);
  Scopewell::CScopewellDlg dialog(KestoPlatform::CProgramFolder::Path());
  dialog.StartWakeUpListener(Scopewell::kScopewellWakeUpPort);
  dialog.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  dialog.LayOut(application.primaryScreen()->geometry());
  dialog.show();
  return application.exec();
}
