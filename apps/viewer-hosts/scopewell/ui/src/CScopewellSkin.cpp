#include "CScopewellSkin.h"

#include <QFile>
#include <QPainter>

#include "CProgramFolder.h"

namespace Scopewell {

QPixmap SkinPicture(const char* pszName) {
  QString strPath = QString::fromStdString(KestoPlatform::CProgramFolder::Path() + "/config/bmp/" + pszName);
  return QFile::exists(strPath) ? QPixmap(strPath) : QPixmap();
}

CBitmapPanel::CBitmapPanel(QWidget* pParent, const char* pszPicture) : QWidget(pParent), m_background(SkinPicture(pszPicture)) {
  setAttribute(Qt::WA_StyledBackground);
}

void CBitmapPanel::paintEvent(QPaintEvent* pEvent) {
  QWidget::paintEvent(pEvent);
  if (m_background.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(rect(), m_background);
}

CButtonST::CButtonST(const QString& strCaption, QWidget* pParent)
    : QAbstractButton(pParent), m_normal(SkinPicture("mouse_1.bmp")), m_pressed(SkinPicture("mouse_2.bmp")),
      m_hover(SkinPicture("mouse_3.bmp")) {
  setText(strCaption);
  setAttribute(Qt::WA_Hover);
}

void CButtonST::enterEvent(QEnterEvent* pEvent) {
  QAbstractButton::enterEvent(pEvent);
  m_bHover = true;
  update();
}

void CButtonST::leaveEvent(QEvent* pEvent) {
  QAbstractButton::leaveEvent(pEvent);
  m_bHover = false;
  update();
}

void CButtonST::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QPixmap& picture = isDown() ? m_pressed : (m_bHover ? m_hover : m_normal);
  if (!picture.isNull())
    painter.drawPixmap(rect(), picture);
  else
    painter.fillRect(rect(), QColor(200, 208, 218));
  painter.setPen(Qt::black);
  painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace Scopewell
