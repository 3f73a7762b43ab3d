#include "CTipDlg.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "CLanguageRes.h"
#include "CaptionBox.h"
#include "ShellIds.h"
#include "WindowKit.h"

namespace OrvaneUi {

namespace {
const QColor kFrameColour(211, 211, 211);
const QColor kInnerColour(23, 59, 92);
const QColor kTextColour(240, 241, 2);
}  // namespace

CTipDlg::CTipDlg(const QString& strText, QWidget* pParent)
    : QWidget(pParent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      m_strText(strText),
      m_timers(this, [this](uint32_t) { OnFadeTick(); }) {
  WindowKit::SetControlId(this, kTemplateId);
  setAttribute(Qt::WA_ShowWithoutActivating);
  resize(300, 60);
}

void CTipDlg::SetText(const QString& strText) {
  m_strText = strText;
  update();
}

void CTipDlg::ShowTip(bool bStanding) {
  if (const QScreen* pScreen = QGuiApplication::primaryScreen()) {
    move(pScreen->geometry().center() - QPoint(width() / 2, height() / 2));
  }
  m_fade.Show();
  WindowKit::SetOpacity(this, 255);
  show();
  raise();
  m_bStanding = bStanding;
  if (m_bStanding) {
    m_timers.KillTimer(kTimerTipFade);
  } else {
    m_timers.SetTimer(kTimerTipFade, CTipFade::kTickMs);
  }
}

void CTipDlg::EndStanding() {
  if (!m_bStanding) return;
  m_bStanding = false;
  if (!isVisible()) return;
  m_fade.FadeNow();
  m_timers.SetTimer(kTimerTipFade, CTipFade::kTickMs);
}

void CTipDlg::OnFadeTick() {
  if (m_bStanding) return;
  const CTipFade::Tick stTick = m_fade.OnTick();
  if (stTick.bApply) WindowKit::SetOpacity(this, stTick.nOpacity);
  if (stTick.bHide) hide();
}

void CTipDlg::hideEvent(QHideEvent* pEvent) {
  m_timers.KillTimer(kTimerTipFade);
  QWidget::hideEvent(pEvent);
}

void CTipDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kFrameColour);
  const QRect rectInner = rect().adjusted(2, 2, -2, -2);
  painter.fillRect(rectInner, kInnerColour);
  const double s = WindowKit::DpiScale(screen());
  const int32_t w = Orvane::CLanguageRes::IsChineseLanguage() ? 12 : 6;
  const std::string strText = m_strText.toStdString();
  const WindowKit::TextBox box = WindowKit::CaptionBox(
      rectInner.width(), rectInner.height(), WindowKit::CharacterCount(strText), w, w + 6, s);
  painter.setPen(kTextColour);
  painter.drawText(QRect(rectInner.topLeft() + QPoint(box.nLeft, box.nTop),
                         rectInner.topLeft() + QPoint(box.nRight, box.nBottom)),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, m_strText);
}

}  // namespace OrvaneUi
