#pragma once

// The control panel (template 130): a 72-pixel strip of image buttons over the stretched picture
// config/bmp/buttonbar.bmp, placed by CBarLayout, whose clicks go to CControlPanelController;
// the pan-tilt group is hidden until a P2P window is selected; of the two record buttons the one
// that does not fit the recording-all state is hidden. It owns the floating tip window.

#include <QImage>
#include <QWidget>
#include <map>

#include "CBarLayout.h"
#include "CImageButton.h"

namespace OrvaneUi {

class CControlPanelController;
class CTipDlg;

class CButtonControlDlg : public QWidget {
 public:
  static constexpr int32_t kTemplateId = 130;
  CButtonControlDlg(QWidget* pParent, eScreenClass eClass, int32_t nDesktopWidth);

  void SetController(CControlPanelController* pController) { m_pController = pController; }
  WindowKit::CImageButton* Button(int32_t nControlId) const;
  // Shows the record button that fits the state and hides the other.
  void SetRecordButtons(bool bRecordingAll);
  void ShowPtzGroup(bool bShow);
  // The floating tip, made on first use.
  // bStanding: the tip stands until EndStandingTip instead of fading by itself.
  void ShowTip(const QString& strText, bool bStanding = false);
  void EndStandingTip();
  void HideTip();
  void FadeTipNow();
  CTipDlg* Tip() const { return m_pTip; }

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void showEvent(QShowEvent* pEvent) override;

 private:
  CControlPanelController* m_pController = nullptr;
  QImage m_imageBackground;
  std::map<int32_t, WindowKit::CImageButton*> m_mapButtons;
  std::map<int32_t, GridRect> m_mapRects;
  bool m_bRecordingAll = false;
  CTipDlg* m_pTip = nullptr;
};

}  // namespace OrvaneUi
