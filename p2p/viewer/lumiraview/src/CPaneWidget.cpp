/*
 * Builds one pane: the video surface with a status label, a notice bar and two buttons over it.
 * The pane's model drives it through the show, timer and post methods and gets button clicks and
 * timer ticks back through m_pModel, which is null until setModel is called. Left mouse input and
 * Escape go to the grid widget instead, with points converted to the grid's coordinates.
 */
#include "CPaneWidget.h"

#include <QDesktopServices>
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
  m_pNotice = new CVideoBar(this);
  m_pNoticeLink = m_pNotice->link();
  m_folderOpener = [](const QString& strFolder) { QDesktopServices::openUrl(QUrl::fromLocalFile(strFolder)); };
  // The folder is read when the click is delivered, so the latest showNotice decides what opens.
  // An empty folder opens nothing.
  m_pNoticeLink->setOwnerNotify([this] {
    QString strFolder = m_pNoticeLink->target();
    if (!strFolder.isEmpty() && m_folderOpener) m_folderOpener(strFolder);
  });
  m_pSnapshotButton = new CButtonEx(PaneButtonPicture(204), this);
  m_pSnapshotButton->setObjectName("SnapshotButton");
  m_pRecordButton = new CButtonEx(PaneButtonPicture(205), this);
  m_pRecordButton->setObjectName("RecordButton");
  for (auto [pButton, iId] : {std::pair{m_pSnapshotButton, kSnapshotButtonId}, std::pair{m_pRecordButton, kRecordButtonId}}) {
    pButton->setProperty("controlId", iId);
    pButton->hide();
    // The id is copied under its own name because C++17 does not let a lambda capture a structured
    // binding directly.
    QObject::connect(pButton, &QAbstractButton::clicked, this, [this, iId = iId] {
      // Looked up at click time, which lets the connection be made here before the grid sets the
      // model.
      if (m_pModel != nullptr) m_pModel->onButton(iId);
    });
  }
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
  m_pNoticeLink->setTexts(QString::fromStdString(strText), QString::fromStdString(strLink));
  m_pNoticeLink->setTarget(QString::fromStdString(strFolder));
  m_pNotice->setVisible(bVisible);
  if (bVisible) m_pNotice->raise();
}

void CPaneWidget::showButtons(bool bVisible) {
  for (CButtonEx* pButton : {m_pSnapshotButton, m_pRecordButton}) {
    pButton->setVisible(bVisible);
    if (bVisible) pButton->raise();
  }
}

void CPaneWidget::startTimer(int32_t iId, int32_t iMilliseconds) {
  // A new id gives a null slot, and the reference stores the new timer in it. A known id keeps its
  // timer and its single connection, so a tick is not reported twice; starting it while it runs
  // begins the interval anew.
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

// Stops the timer but keeps it in the map for the next startTimer. An id that was never started is
// ignored.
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
  // The label is at most 200 wide and centred: a pane 640 wide puts it at x 220, while one 150
  // wide gives it the whole width from x 0.
  int32_t iWidth = video.width() > 200 ? 200 : video.width();
  m_pStatus->setGeometry(video.left() + (video.width() - iWidth) / 2, video.top() + video.height() / 2 - 14, iWidth, 28);
  // QRect::bottom() is the last row inside the rectangle, hence the + 1. In a pane 480 high the
  // bar covers rows 465 to 479.
  m_pNotice->setGeometry(video.left(), video.bottom() + 1 - 15, video.width(), 15);
  // The buttons are 27 high and so end right above the 15 pixel notice bar: at height 480 they
  // cover rows 438 to 464.
  const int32_t iButtonTop = height() - 42;
  m_pSnapshotButton->move(10, iButtonTop);
  m_pRecordButton->move(55, iButtonTop);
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
  // The grid receives Escape as if it were a double click, and the key goes no further. Other keys
  // take the default path.
  if (pEvent->key() == Qt::Key_Escape) {
    m_pGrid->paneDoubleClick();
    return;
  }
  QWidget::keyPressEvent(pEvent);
}

}  // namespace LumiraView
