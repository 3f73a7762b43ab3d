/*
 * Pops up a small frameless notice in the bottom-right corner of the primary screen, showing a
 * picture file and its path. Each new picture is shown by a hide and a show, so the show event
 * does the loading and placing and the hide event does the resetting. In between, a timer asks the
 * model for the next opacity, top edge and whether to close, and the dialog applies the answer.
 * Clicking the picture opens a viewer, built on first use, that gets the same path and channel
 * key.
 */
#include "CSnapTipsDlg.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "CImageButton.h"
#include "CSnapDlg.h"
#include "ShellPaths.h"

namespace OrvaneUi {

namespace {

constexpr int32_t kTimerId = 123321;

QRect Desktop() {
  const QScreen* pScreen = QGuiApplication::primaryScreen();
  return pScreen != nullptr ? pScreen->availableGeometry() : QRect(0, 0, 1920, 1080);
}

// Height of all screens of the virtual desktop together, unlike Desktop(), which is the primary
// screen less its panels.
int32_t VirtualScreenHeight() {
  const QScreen* pScreen = QGuiApplication::primaryScreen();
  return pScreen != nullptr ? pScreen->virtualGeometry().height() : 1080;
}

}  // namespace

CSnapTipsDlg::CSnapTipsDlg(const QString& strTitle, std::function<CSnapDlg*(QWidget*)> fnMakeViewer,
                           QWidget* pParent)
    : QDialog(pParent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_fnMakeViewer(std::move(fnMakeViewer)) {
  setObjectName("CSnapTipsDlg");
  setWindowTitle(strTitle);
  setFixedSize(360, 300);
  auto* pTitle = new QLabel(strTitle, this);
  pTitle->setStyleSheet("font-weight: bold;");
  m_pPicture = new QPushButton(this);
  m_pPicture->setObjectName("picture1006");
  m_pPicture->setFlat(true);
  m_pPicture->setIconSize(QSize(340, 200));
  m_pPicture->setMinimumHeight(204);
  m_pPath = new QLabel(this);
  m_pPath->setObjectName("text1030");
  m_pPath->setAlignment(Qt::AlignCenter);
  m_pPath->setWordWrap(true);
  auto* pLayout = new QVBoxLayout(this);
  pLayout->addWidget(pTitle);
  pLayout->addWidget(m_pPicture, 1);
  pLayout->addWidget(m_pPath);
  m_pClose = new WindowKit::CImageButton(this, 1009);
  m_pClose->setObjectName("close1009");
  m_pClose->SetBitmaps(BmpPath("close_1.bmp"), BmpPath("close_2.bmp"), BmpPath("close_3.bmp"));
  // Placed by hand, as the button is not in the layout: 360 - 28 = 332, which leaves 4 pixels to
  // its right.
  m_pClose->setGeometry(width() - 28, 4, 24, 24);
  m_pClose->raise();
  // The model counts opacity from 0 to 255, Qt from 0.0 to 1.0; 255.0 keeps the division from
  // truncating.
  setWindowOpacity(m_model.InitialWindowOpacity() / 255.0);
  m_timer.setInterval(Orvane::CSnapNoticeModel::kTickMs);
  m_timer.setObjectName(QString::number(kTimerId));
  QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
  QObject::connect(m_pClose, &QAbstractButton::clicked, this, [this] { hide(); });
  QObject::connect(m_pPicture, &QPushButton::clicked, this, [this] { OpenViewer(); });
}

void CSnapTipsDlg::Show(const std::string& strPath, const std::string& strChannelKey) {
  m_strPath = strPath;
  m_strChannelKey = strChannelKey;
  // show() on a visible window sends no show event, so without this hide the old picture would
  // stay. The members are set first because showEvent reads them.
  hide();
  show();
  if (m_pViewer != nullptr && m_pViewer->isVisible()) m_pViewer->Show(m_strPath, m_strChannelKey);
}

void CSnapTipsDlg::showEvent(QShowEvent* pEvent) {
  QDialog::showEvent(pEvent);
  // The path may break after any folder separator (a zero-width space there, shown only).
  m_pPath->setText(QString::fromStdString(m_strPath).replace('/', QString("/") + QChar(0x200B)));
  // The picture fills the room of the button (its sides kept in proportion), whatever its size.
  const QPixmap picture(QString::fromStdString(m_strPath));
  // An unreadable file clears the icon, so the previous picture is not left under the new path. A
  // 1920x1080 picture becomes 340x191.
  m_pPicture->setIcon(picture.isNull() ? QIcon()
                                       : QIcon(picture.scaled(m_pPicture->iconSize(), Qt::KeepAspectRatio,
                                                              Qt::SmoothTransformation)));
  m_pClose->setGeometry(width() - 28, 4, 24, 24);
  const QRect desktop = Desktop();
  // QRect::right() is the last pixel inside, hence the + 1: on a desktop 1920 wide from 0, x is
  // 1919 + 1 - 360 = 1560.
  move(desktop.right() + 1 - width(), desktop.bottom() + 1 - height());
  const bool bWasVisible = m_bVisible;
  m_bVisible = true;
  if (m_model.OnShown(bWasVisible)) m_timer.start();
  setWindowOpacity(m_model.Opacity() / 255.0);
}

void CSnapTipsDlg::hideEvent(QHideEvent* pEvent) {
  QDialog::hideEvent(pEvent);
  m_bVisible = false;
  m_timer.stop();
  m_model.OnHidden();
}

void CSnapTipsDlg::Tick() {
  const bool bInside = frameGeometry().contains(QCursor::pos());
  const Orvane::CSnapNoticeModel::Step step = m_model.Tick(bInside, y(), height(), VirtualScreenHeight());
  setWindowOpacity(m_model.Opacity() / 255.0);
  if (step.nTop != y()) move(x(), step.nTop);
  // Comes last, since hideEvent stops the timer and resets the model whose opacity was applied
  // above.
  if (step.bHide) hide();
}

void CSnapTipsDlg::mousePressEvent(QMouseEvent* pEvent) {
  m_model.OnPressed();
  setWindowOpacity(m_model.Opacity() / 255.0);
  // Where the window was gripped: a press at (1600, 800) on a window at (1560, 740) keeps (40,
  // 60), which each move subtracts again.
  m_pointDrag = pEvent->globalPosition().toPoint() - pos();
  pEvent->accept();
}

void CSnapTipsDlg::mouseMoveEvent(QMouseEvent* pEvent) {
  if ((pEvent->buttons() & Qt::LeftButton) != 0) move(pEvent->globalPosition().toPoint() - m_pointDrag);
}

void CSnapTipsDlg::OpenViewer() {
  if (m_pViewer == nullptr) {
    m_pViewer = m_fnMakeViewer(this);
    // With no viewer made, the pointer stays null and the next click tries again.
    if (m_pViewer == nullptr) return;
  }
  // Needed on every click, because Show() passes new snapshots only to a visible viewer.
  m_pViewer->Show(m_strPath, m_strChannelKey);
  m_pViewer->show();
  m_pViewer->raise();
}

}  // namespace OrvaneUi
