#pragma once

// The control bar: Play, Pause, Stop, Step, slower, the speed label, faster, the split buttons,
// hide and show the lower panel, minimise and close. Its buttons drive the engine; the engine's
// looks enable and disable them: a disabled button shows its fourth picture and is latched (the
// mouse does not change its picture). Pictures are config/bmp/<name>.bmp of the program folder
// (the background replystatebar.bmp stretched over the bar); each button's tool tip names it from
// the language table; a missing picture leaves the button a short caption. A right click on the
// bar opens the main window's system menu.

#include <QImage>
#include <QLabel>
#include <QWidget>
#include <map>
#include <string>

#include "COstrelTexts.h"
#include "CPlaybackEngine.h"

namespace WindowKit {
class CImageButton;
}

namespace OstrelUi {

class COstrelDlg;

class CReplyStateDlg : public QWidget {
 public:
  enum eButton {
    kHidePanel = 1001, kShowPanel = 1002, kMinimise = 1003, kClose = 1004, kPlay = 1005,
    kPause = 1006, kStop = 1007, kSnapshot = 1008, kDownload = 1009, kCut = 1010, kSlower = 1011, kSpeed = 1012, kFaster = 1013, kStep = 1014,
    kSplit4 = 1016,
  };
  CReplyStateDlg(COstrelDlg& owner, Ostrel::CPlaybackEngine& engine, const COstrelTexts& texts);

  WindowKit::CImageButton* Button(int nId) const;
  void ShowLook(Ostrel::ePlayState eState);
  void ShowSpeed(int nSpeedIndex);
  QString SpeedText() const;
  void Click(int nId);
  // Space: Pause while playing, else Play (the one of the two that is enabled).
  void PlayOrPause();

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;
  void contextMenuEvent(QContextMenuEvent* pEvent) override;

 private:
  void Place();
  void SetLook(int nId, bool bEnabled);

  COstrelDlg& m_owner;
  Ostrel::CPlaybackEngine& m_engine;
  std::map<int, WindowKit::CImageButton*> m_mapButtons;
  WindowKit::CImageButton* m_pSpeed = nullptr;
  QImage m_background;
};

}  // namespace OstrelUi
