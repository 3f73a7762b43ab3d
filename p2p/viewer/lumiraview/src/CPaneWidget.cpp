#include "CPaneWidget.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>

#include "CVideoGridWidget.h"

namespace LumiraView {

CPaneWidget::CPaneWidget(int32_t iIndex, CVideoGridWidget* pGrid) : QWidget(pGrid), m_pGrid(pGrid) {
  setObjectName(QString("Pane%1").arg(iIndex));
  setProperty("controlId", 10000 + iIndex);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  setFocusPolicy(Qt::ClickFocus);
  m_pSurface = new Platform::CVideoSurface(this);
  m_pStatus = new QLabel(this);
  m_pStatus->setObjectName("StatusText");
  m_pStatus->setAlignment(Qt::AlignCenter);
  m_pStatus->setStyleSheet("QLabel { color: white; background: transparent; font-family: Arial; font-size: 8pt; }");
  m_pStatus->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_pStatus->hide();
  m_pNotice = new QWidget(this);
  m_pNotice->setObjectName("NoticeBar");
  m_pNotice->setStyleSheet("background: rgb(33, 37, 40);");
  auto* pLayout = new QHBoxLayout(m_pNotice);
  pLayout->setContentsMargins(0, 0, 4, 0);
  pLayout->addStretch(1);
  m_pNoticeText = new QLabel(m_pNotice);
  m_pNoticeText->setStyleSheet("color: white; font-family: Arial; font-size: 12px;");
  m_pNoticeLink = new QLabel(m_pNotice);
  m_pNoticeLink->setStyleSheet("color: rgb(0, 167, 255); font-family: Arial; font-size: 12px;");
  m_pNoticeLink->setCursor(Qt::PointingHandCursor);
  m_pNoticeLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  QObject::connect(m_pNoticeLink, &QLabel::linkActivated, m_pNoticeLink, [this](const QString& strFolder) {
    if (!strFolder.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(strFolder));
    m_pNoticeLink->setStyleSheet("color: rgb(128, 0, 128); font-family: Arial; font-size: 12px;");
  });
  pLayout->addWidget(m_pNoticeText);
  pLayout->addWidget(m_pNoticeLink);
  m_pNotice->hide();
}

uintptr_t CPaneWidget::surface() const { return uintptr_t(m_pSurface->handle()); }

void CPaneWidget::showStatusText(const std::string& strText, bool bVisible) {
  m_pStatus->setText(QString::fromStdString(strText));
  m_pStatus->setVisible(bVisible);
  if (bVisible) m_pStatus->raise();
}

void CPaneWidget::showNotice(bool bVisible, const std::string& strText, const std::string& strLink,
                             const std::string& strFolder) {
  m_pNoticeText->setText(QString::fromStdString(strText));
  QString strFolderText = QString::fromStdString(strFolder).toHtmlEscaped();
  m_pNoticeLink->setText(QString("<a href=\"%1\" style=\"color: rgb(0, 167, 255);\">%2</a>")
                             .arg(strFolderText, QString::fromStdString(strLink).toHtmlEscaped()));
  m_pNotice->setVisible(bVisible);
  if (bVisible) m_pNotice->raise();
}

void CPaneWidget::startTimer(int32_t iId, int32_t iMilliseconds) {
  QTimer*& pTimer = m_timers[iId];
  if (pTimer == nullptr) {
    pTimer = new QTimer(this);
    pTimer->setObjectName(QString("Timer%1").arg(iId));
    QObject::connect(pTimer, &QTimer::timeout, this, [this, iId] {
      if (m_pModel != nullptr) m_pModel->onTimer(iId);
    });
  }
  pTimer->start(iMilliseconds);
}

void CPaneWidget::stopTimer(int32_t iId) {
  auto it = m_timers.find(iId);
  if (it != m_timers.end()) it->second->stop();
}

void CPaneWidget::post(std::function<void()> function) {
  // Queued on this widget: a call still waiting when the widget goes is dropped with it.
  QMetaObject::invokeMethod(this, std::move(function), Qt::QueuedConnection);
}

void CPaneWidget::layoutOverlays() {
  QRect video = rect();
  m_pSurface->setGeometry(video);
  int32_t iWidth = video.width() > 200 ? 200 : video.width();
  m_pStatus->setGeometry(video.left() + (video.width() - iWidth) / 2, video.top() + video.height() / 2 - 14, iWidth, 28);
  m_pNotice->setGeometry(video.left(), video.bottom() + 1 - 15, video.width(), 15);
}

void CPaneWidget::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  layoutOverlays();
}

void CPaneWidget::mousePressEvent(QMouseEvent* pEvent) {
  if (pEvent->button() == Qt::LeftButton) m_pGrid->paneSelect(mapTo(m_pGrid, pEvent->position().toPoint()));
}

void CPaneWidget::mouseReleaseEvent(QMouseEvent* pEvent) {
  if (pEvent->button() != Qt::LeftButton) return;
  // The point is mapped through the global position: the release may end over another pane.
  m_pGrid->paneRelease(m_pGrid->mapFromGlobal(pEvent->globalPosition().toPoint()));
}

void CPaneWidget::mouseDoubleClickEvent(QMouseEvent* pEvent) {
  if (pEvent->button() == Qt::LeftButton) m_pGrid->paneDoubleClick();
}

void CPaneWidget::keyPressEvent(QKeyEvent* pEvent) {
  if (pEvent->key() == Qt::Key_Escape) {
    m_pGrid->paneDoubleClick();
    return;
  }
  QWidget::keyPressEvent(pEvent);
}

}  // namespace LumiraView
