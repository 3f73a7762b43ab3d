// Ostrel, the record player: one instance at a time (a second start sends the wake-up datagram
// to the running one on 127.0.0.1:3798 and ends), the main window over the data root's record
// index. The wake-up listener runs on its own thread and hands the show to the UI thread.

#include <QApplication>
#include <QScreen>

#include "CInstanceLock.h"
#include "COstrelDlg.h"
#include "CLanguageRes.h"
#include "CProgramFolder.h"
#include "CWakeUpListener.h"
#include "IPlaybackPlayer.h"
#include "WindowKit.h"

int main(int argc, char** argv) {
  KestoPlatform::CInstanceLock lock;
  if (lock.TryAcquire(KestoPlatform::CInstanceLock::DefaultPath("Ostrel")) ==
      KestoPlatform::CInstanceLock::eResult::eHeldElsewhere) {
    Orvane::CWakeUpListener::SendWakeUp(Orvane::CWakeUpListener::kOstrelPort);
    return 0;
  }
  QApplication application(argc, argv);
  // Qt's standard buttons of the player's message boxes take the language file's words.
  WindowKit::SetStandardButtonTexts(
      [language = Orvane::CLanguageRes(KestoPlatform::CProgramFolder::Path())](const std::string& strKey) {
        return language.GetString("Orvane", strKey);
      });
  Ostrel::CMP4PlaybackPlayer player;
  OstrelUi::COstrelDlg dialog(player, KestoPlatform::CProgramFolder::DataRoot(),
                              KestoPlatform::CProgramFolder::Path());
  Orvane::CWakeUpListener listener;
  dialog.ListenForWakeUp(listener);
  listener.Open(Orvane::CWakeUpListener::kOstrelPort);
  const QRect stArea = application.primaryScreen()->availableGeometry();
  dialog.setGeometry(stArea);
  dialog.show();
  const int nResult = application.exec();
  listener.Stop();
  return nResult;
}
