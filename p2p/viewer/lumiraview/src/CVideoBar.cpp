/*
 * Sets up the dark notice bar with its link in owner-notify mode and, at each resize, gives the
 * link the right half less a 4 pixel margin: a bar 301 wide puts it at x 150 with width 147.
 */
#include "CVideoBar.h"

#include <QResizeEvent>

namespace LumiraView {

CVideoBar::CVideoBar(QWidget* pParent) : QWidget(pParent) {
  setObjectName("NoticeBar");
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor::fromRgb(kBackground));
  setPalette(palette);
  m_pLink = new CPowerStatic(this);
  m_pLink->setObjectName("NoticeLink");
  m_pLink->setProperty("controlId", kLinkId);
  m_pLink->setMode(CPowerStatic::eMode::eNotifyOwner);
  QFont font("Arial");
  font.setPixelSize(12);
  m_pLink->setTextFont(font);
}

void CVideoBar::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  // The link takes the right half of the bar.
  m_pLink->setGeometry(width() / 2, 0, width() - width() / 2 - 4, height());
}

}  // namespace LumiraView
