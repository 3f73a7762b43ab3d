/*
 * Paints a plain text and a link side by side and turns a left click on the link into an opened
 * target or a call to the owner, depending on the mode. Painting, the cursor and the click test
 * share linkRect, so the area that reacts stays the area drawn.
 */
#include "CPowerStatic.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace LumiraView {

CPowerStatic::CPowerStatic(QWidget* pParent) : QWidget(pParent), m_font("Arial") {
  m_font.setPixelSize(13);
  setMouseTracking(true);
  setAttribute(Qt::WA_TranslucentBackground);
}

void CPowerStatic::setTexts(const QString& strPlain, const QString& strLink) {
  m_strPlain = strPlain;
  m_strLink = strLink;
  update();
}

void CPowerStatic::setTextFont(const QFont& font) {
  m_font = font;
  update();
}

QRect CPowerStatic::linkRect() const {
  QFontMetrics metrics(m_font);
  int32_t iWidth = metrics.horizontalAdvance(m_strLink);
  // The link sits at the right edge and the plain text gets what is left: with a width of 300 and
  // a link 80 wide, the link starts at x 220.
  return QRect(width() - iWidth, 0, iWidth, height());
}

void CPowerStatic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(m_font);
  QRect link = linkRect();
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, link.left(), height()), Qt::AlignRight | Qt::AlignVCenter, m_strPlain);
  painter.setPen(linkColour());
  painter.drawText(link, Qt::AlignLeft | Qt::AlignVCenter, m_strLink);
}

void CPowerStatic::mouseMoveEvent(QMouseEvent* pEvent) {
  bool bOverLink = !m_strLink.isEmpty() && linkRect().contains(pEvent->position().toPoint());
  setCursor(bOverLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
  QWidget::mouseMoveEvent(pEvent);
}

void CPowerStatic::mouseReleaseEvent(QMouseEvent* pEvent) {
  if (pEvent->button() != Qt::LeftButton || m_strLink.isEmpty() || !linkRect().contains(pEvent->position().toPoint()))
    return QWidget::mouseReleaseEvent(pEvent);
  m_bVisited = true;
  update();
  if (m_eMode == eMode::eNotifyOwner) {
    // Queueing lets this handler return before the owner's function runs, and drops the call if
    // the widget is destroyed first.
    if (m_notify) QMetaObject::invokeMethod(this, m_notify, Qt::QueuedConnection);
    return;
  }
  QString strTarget = !m_strTarget.isEmpty() ? m_strTarget : windowTitle();
  bool bOpened = false;
  if (!strTarget.isEmpty()) {
    bOpened = m_opener ? m_opener(strTarget) : QDesktopServices::openUrl(QUrl::fromUserInput(strTarget));
  }
  // An empty target ends here too, since bOpened is then still false.
  if (!bOpened) QApplication::beep();
}

}  // namespace LumiraView
