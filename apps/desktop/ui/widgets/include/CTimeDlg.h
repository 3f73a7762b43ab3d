#pragma once

// The split bar (template 137), 24 pixels high below the grid: the split buttons (4 to 64), the
// page buttons, the order reset and full screen on and off; and, once a second (timer 35325), the
// CPU, memory, download and upload figures, the clock (or the disk-write warning in red) and the
// login text over the picture config/bmp/login_state.bmp, on config/bmp/timebar.bmp.

#include <QImage>
#include <QWidget>
#include <functional>
#include <map>

#include "CBarLayout.h"
#include "CImageButton.h"
#include "CSplitBarModel.h"
#include "CWindowTimers.h"
#include "ShellInterfaces.h"

namespace OrvaneUi {

class CScreenWnd;

class CTimeDlg : public QWidget {
 public:
  static constexpr int32_t kTemplateId = 137;
  struct Host {
    CScreenWnd* pGrid = nullptr;
    std::function<bool()> fnUserCheckWhenLocked;  // true: the command may go on
    std::function<void()> fnFullScreenLayout;
    std::function<void()> fnNormalLayout;
    std::function<bool()> fnDiskWriteFault;
  };
  CTimeDlg(QWidget* pParent, eScreenClass eClass, int32_t nDesktopWidth, const ITextSource& texts,
           Host stHost);

  void OnCommand(int32_t nControlId);
  void SetLoginUser(const QString& strText);
  QString LoginText() const { return m_strLogin; }
  // One tick of the one-second timer (the timer calls it; tests too).
  void OnTick();
  const CSplitPager& Pager() const { return m_pager; }
  const LoadTexts& Figures() const { return m_figures.Texts(); }
  QString ClockOrWarningText() const;
  WindowKit::CImageButton* Button(int32_t nControlId) const;
  // The one of the two screen buttons that the layout calls for: "back" (1027) in full screen,
  // "full screen" (1026) in the normal layout.
  void ShowScreenButtons(bool bFullScreen);

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void showEvent(QShowEvent* pEvent) override;

 private:
  QRect RectOf(const GridRect& r) const { return QRect(r.nLeft, r.nTop, r.Width(), r.Height()); }

  const eScreenClass m_eClass;
  const ITextSource& m_texts;
  Host m_stHost;
  QImage m_imageBackground;
  QImage m_imageLogin;
  std::map<int32_t, WindowKit::CImageButton*> m_mapButtons;
  std::map<int32_t, GridRect> m_mapRects;
  CSplitPager m_pager;
  CLoadFigures m_figures;
  QString m_strClock;
  QString m_strDiskFault;
  QString m_strLogin;
  bool m_bFullScreen = false;
  WindowKit::CWindowTimers m_timers;
};

}  // namespace OrvaneUi
