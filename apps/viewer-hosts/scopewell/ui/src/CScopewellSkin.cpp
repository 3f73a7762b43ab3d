#include "CScopewellSkin.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>

#include "CLanguageRes.h"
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

float ScreenDpiScale(const QWidget* pWidget) {
  const QScreen* pScreen = pWidget != nullptr ? pWidget->screen() : nullptr;
  return pScreen != nullptr ? float(pScreen->logicalDotsPerInchX() / 96.0) : 1.0f;
}

CButtonST::CButtonST(const QString& strCaption, QWidget* pParent) : WindowKit::CImageButton(pParent) {
  const std::string strFolder = KestoPlatform::CProgramFolder::Path() + "/config/bmp/";
  m_bHasPicture = QFile::exists(QString::fromStdString(strFolder + "mouse_1.bmp"));
  SetBitmaps(strFolder + "mouse_1.bmp", strFolder + "mouse_2.bmp", strFolder + "mouse_3.bmp");
  SetChineseLanguage(Orvane::CLanguageRes::IsChineseLanguage());
  SetDpiScale(ScreenDpiScale(this));
  SetCaptionLeftAligned(true);
  SetCaptionInWidgetFont(true);
  // Keyboard focus as a push button has it (the kit's picture buttons take none).
  setFocusPolicy(Qt::StrongFocus);
  SetButtonText(strCaption);
}

void CButtonST::paintEvent(QPaintEvent* pEvent) {
  // Without its pictures the button still shows as a plain face under its caption.
  if (!m_bHasPicture) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(200, 208, 218));
  }
  WindowKit::CImageButton::paintEvent(pEvent);
}

QImage PremultipliedPicture(const QImage& image) {
  if (!image.hasAlphaChannel()) return image;
  QImage source = image.convertToFormat(QImage::Format_ARGB32);
  QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < source.height(); ++y) {
    const QRgb* pIn = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    QRgb* pOut = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < source.width(); ++x) {
      const int a = qAlpha(pIn[x]);
      pOut[x] = qRgba(qRed(pIn[x]) * a / 255, qGreen(pIn[x]) * a / 255, qBlue(pIn[x]) * a / 255, a);
    }
  }
  return result;
}

CButtonPNG::CButtonPNG(QWidget* pParent) : QAbstractButton(pParent) {
  setMouseTracking(true);
  m_tipDelay.setSingleShot(true);
  QObject::connect(&m_tipDelay, &QTimer::timeout, this, [this] { ShowToolTip(); });
}

void CButtonPNG::SetToolTipText(const QString& strText) {
  m_strTip = strText;
  if (m_pTip != nullptr) m_pTip->setText(strText);
}

void CButtonPNG::SetNormalImage(const QString& strPath) {
  m_strNormal = strPath;
  Show(strPath);
}

void CButtonPNG::Show(const QString& strPath) {
  if (strPath.isEmpty()) return;
  m_strCurrent = strPath;
  update();
}

void CButtonPNG::CreateToolTip() {
  m_pTip = new QLabel(m_strTip, this, Qt::ToolTip);
  m_pTip->setObjectName("ButtonToolTip");
  m_pTip->setWordWrap(true);
  m_pTip->setMaximumWidth(400);
  m_pTip->setMargin(3);
  m_pTip->setStyleSheet("QLabel { background: rgb(255, 255, 225); color: black; border: 1px solid rgb(118, 118, 118); }");
  m_pTip->hide();
}

void CButtonPNG::ShowToolTip() {
  if (!m_bTipActive || m_strTip.isEmpty() || !m_tipRect.contains(m_lastMouse)) return;
  m_pTip->adjustSize();
  m_pTip->move(mapToGlobal(m_lastMouse) + QPoint(2, 20));
  m_pTip->show();
}

bool CButtonPNG::event(QEvent* pEvent) {
  // The tooltip comes with the first message that reaches the button, inactive.
  if (!m_bTipMade) {
    // Set first: making the window sends the button an event of its own.
    m_bTipMade = true;
    CreateToolTip();
  }
  // Qt's own tooltip stays out: the button's tooltip window serves instead.
  if (pEvent->type() == QEvent::ToolTip) return true;
  return QAbstractButton::event(pEvent);
}

void CButtonPNG::paintEvent(QPaintEvent*) {
  // The file is read at every paint, as the pictures may change on disk.
  QImage image(m_strCurrent);
  QPainter painter(this);
  if (image.isNull()) {
    // No picture: the button still works and shows its label.
    painter.setPen(QColor(220, 228, 236));
    painter.drawText(rect(), Qt::AlignCenter, text());
    return;
  }
  // With alpha the premultiplied picture is blended at its own size; without it the picture is copied.
  if (image.hasAlphaChannel()) {
    painter.drawImage(QPoint(0, 0), PremultipliedPicture(image));
  } else {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), image);
  }
}

void CButtonPNG::mouseMoveEvent(QMouseEvent* pEvent) {
  // Every move activates the tooltip and brings its tool rectangle up to date.
  m_bTipActive = true;
  m_tipRect = rect();
  m_lastMouse = pEvent->position().toPoint();
  if (m_pTip != nullptr && !m_pTip->isVisible())
    m_tipDelay.start(style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, this));
  if (m_bMouseOutside) {
    m_bMouseOutside = false;
    if (!isDown()) Show(m_strHover);
  }
  QAbstractButton::mouseMoveEvent(pEvent);
}

void CButtonPNG::mousePressEvent(QMouseEvent* pEvent) {
  if (m_pTip != nullptr) m_pTip->hide();
  m_tipDelay.stop();
  if (pEvent->button() == Qt::LeftButton) Show(m_strPressed);
  QAbstractButton::mousePressEvent(pEvent);
}

void CButtonPNG::mouseReleaseEvent(QMouseEvent* pEvent) {
  if (pEvent->button() == Qt::LeftButton) Show(m_strHover);
  QAbstractButton::mouseReleaseEvent(pEvent);
}

void CButtonPNG::leaveEvent(QEvent* pEvent) {
  m_bMouseOutside = true;
  m_tipDelay.stop();
  if (m_pTip != nullptr) m_pTip->hide();
  Show(m_strNormal);
  QAbstractButton::leaveEvent(pEvent);
}

}  // namespace Scopewell
