#pragma once

// The control panel's floating tip (template 144): a top-most window without a frame, centred on
// the desktop, showing one text in the tip colours (frame 211,211,211; inner 23,59,92; text
// 240,241,2). It fades out by itself (CTipFade on timer 123321); every showing restarts the fade.
// A standing tip (a dialog's, which stands in the dialog until its next command) stays at full
// opacity until EndStanding, and then fades at once.

#include <QWidget>

#include "CTipFade.h"
#include "CWindowTimers.h"

namespace OrvaneUi {

class CTipDlg : public QWidget {
 public:
  static constexpr int32_t kTemplateId = 144;
  CTipDlg(const QString& strText, QWidget* pParent = nullptr);

  void SetText(const QString& strText);
  QString Text() const { return m_strText; }
  // Shows the tip (again) from full opacity; a standing one does not fade by itself.
  void ShowTip(bool bStanding = false);
  // A standing tip that is shown fades now; any other is left as it is.
  void EndStanding();
  void FadeNow() {
    if (m_bStanding) {
      EndStanding();
    } else {
      m_fade.FadeNow();
    }
  }
  const CTipFade& Fade() const { return m_fade; }
  // One tick of the fade timer (the timer calls it; tests too).
  void OnFadeTick();

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void hideEvent(QHideEvent* pEvent) override;

 private:
  QString m_strText;
  CTipFade m_fade;
  bool m_bStanding = false;
  WindowKit::CWindowTimers m_timers;
};

}  // namespace OrvaneUi
