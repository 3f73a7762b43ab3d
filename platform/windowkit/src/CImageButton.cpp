#include "CImageButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "BitmapFiles.h"
#include "CaptionBox.h"
#include "WindowKit.h"

namespace WindowKit {

CImageButton::CImageButton(QWidget* pParent, int32_t nControlId) : QAbstractButton(pParent) {
  SetControlId(this, nControlId);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

void CImageButton::SetBitmaps(const std::string& strNormal, const std::string& strPressed,
                              const std::string& strMouseOver, const std::string& strFourth) {
  m_aImages[0] = strNormal.empty() ? QImage() : LoadBitmap(strNormal);
  m_aImages[1] = strPressed.empty() ? QImage() : LoadBitmap(strPressed);
  m_aImages[2] = strMouseOver.empty() ? QImage() : LoadBitmap(strMouseOver);
  m_aImages[3] = strFourth.empty() ? QImage() : LoadBitmap(strFourth);
  MakeCurrent(1);
}

void CImageButton::ShowImage(int32_t nImage) {
  if (nImage >= 1 && nImage <= 4) MakeCurrent(nImage);
}

void CImageButton::SetButtonText(const QString& strText) {
  setText(strText);
  m_bCaptionOn = true;
  update();
}

void CImageButton::MakeCurrent(int32_t nImage) {
  m_nCurrent = nImage;
  update();
}

void CImageButton::Hovered() {
  m_bTracking = true;
  if (!m_aImages[2].isNull()) MakeCurrent(3);
  if (m_bHandCursor) setCursor(Qt::PointingHandCursor);
}

void CImageButton::enterEvent(QEnterEvent* pEvent) {
  QAbstractButton::enterEvent(pEvent);
  if (m_bEffects && !m_bTracking) Hovered();
}

void CImageButton::mouseMoveEvent(QMouseEvent* pEvent) {
  QAbstractButton::mouseMoveEvent(pEvent);
  if (m_bEffects && !m_bTracking && rect().contains(pEvent->position().toPoint())) Hovered();
}

void CImageButton::leaveEvent(QEvent* pEvent) {
  QAbstractButton::leaveEvent(pEvent);
  if (!m_bEffects) return;
  m_bTracking = false;
  if (m_bHandCursor) unsetCursor();
  MakeCurrent(1);
}

void CImageButton::mousePressEvent(QMouseEvent* pEvent) {
  if (m_bEffects && pEvent->button() == Qt::LeftButton && !m_aImages[1].isNull()) MakeCurrent(2);
  QAbstractButton::mousePressEvent(pEvent);
}

void CImageButton::mouseReleaseEvent(QMouseEvent* pEvent) {
  if (m_bEffects && pEvent->button() == Qt::LeftButton && !m_aImages[2].isNull()) MakeCurrent(3);
  QAbstractButton::mouseReleaseEvent(pEvent);
}

int32_t CImageButton::CaptionCharacterWidth() const {
  const std::string strCaption = text().toStdString();
  const bool bNarrow = strCaption == "..." || strCaption == "<" || strCaption == "<<" ||
                       strCaption == ">" || strCaption == ">>" ||
                       std::find(m_vecNarrow.begin(), m_vecNarrow.end(), strCaption) != m_vecNarrow.end();
  return m_bChinese && !bNarrow ? 12 : 6;
}

QRect CImageButton::CaptionRect() const {
  const TextBox box = CaptionBox(width(), height(), CharacterCount(text().toStdString()), CaptionCharacterWidth(), 12,
                                 m_dScale);
  // The rule's box is twice the estimated width for narrow characters; it is kept inside the
  // button so that the caption is never cut at the button's edge.
  const int32_t nLeft = std::max(0, box.nLeft);
  const int32_t nRight = std::min(width(), box.nRight);
  return QRect(QPoint(nLeft, box.nTop), QPoint(nRight, box.nBottom));
}

QFont CImageButton::CaptionFont() const {
  return m_bWidgetFont ? font() : ChromeFont(std::max(1, static_cast<int>(10 * logicalDpiY() / 80)));
}

void CImageButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QImage& image = m_aImages[m_nCurrent - 1];
  DrawStretched(painter, rect(), image);
  if (!m_bCaptionOn) return;
  painter.setFont(CaptionFont());
  painter.setPen(Qt::black);
  painter.drawText(CaptionRect(), (m_bCaptionLeft ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignTop | Qt::TextDontClip,
                   text());
}

}  // namespace WindowKit
