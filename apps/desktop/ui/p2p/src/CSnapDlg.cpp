/*
 * Shows one snapshot at a time and leaves the choice of the picture to the viewer model. Show,
 * OnPrevious and OnNext move the model and then call Refresh, which reads the current path back
 * and redraws both the link and the picture from it. Clicking the link asks the desktop's file
 * manager over D-Bus to show the file, and opens the containing folder if that brings no proper
 * reply.
 */
#include "CSnapDlg.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

#include "CImageButton.h"
#include "ShellPaths.h"

namespace OrvaneUi {

CSnapDlg::CSnapDlg(const QString& strTitle, Orvane::CSnapViewerModel& model, QWidget* pParent)
    : QDialog(pParent), m_model(model) {
  setObjectName("CSnapDlg");
  setWindowTitle(strTitle);
  resize(720, 600);
  m_pPicture = new QLabel(this);
  m_pPicture->setObjectName("picture1006");
  m_pPicture->setAlignment(Qt::AlignCenter);
  m_pPicture->setMinimumSize(640, 480);
  m_pLink = new QLabel(this);
  m_pLink->setObjectName("link1036");
  m_pLink->setAlignment(Qt::AlignCenter);
  m_pLink->setTextFormat(Qt::RichText);
  // Previous, next and close: 24 x 24 picture buttons, normal, pressed and mouse-over pictures.
  const auto makeButton = [this](int32_t nId, const char* pszName, const std::string& strStem) {
    auto* pButton = new WindowKit::CImageButton(this, nId);
    pButton->setObjectName(QString("%1%2").arg(pszName).arg(nId));
    pButton->SetBitmaps(BmpPath(strStem + "_1.bmp"), BmpPath(strStem + "_2.bmp"), BmpPath(strStem + "_3.bmp"));
    pButton->setFixedSize(24, 24);
    return pButton;
  };
  m_pPrevious = makeButton(1073, "previous", "prev");
  m_pNext = makeButton(1074, "next", "next");
  m_pClose = makeButton(1009, "close", "close");
  auto* pButtons = new QHBoxLayout;
  pButtons->addWidget(m_pPrevious);
  pButtons->addStretch(1);
  pButtons->addWidget(m_pLink);
  pButtons->addStretch(1);
  pButtons->addWidget(m_pNext);
  auto* pLayout = new QVBoxLayout(this);
  pLayout->addWidget(m_pPicture, 1);
  pLayout->addLayout(pButtons);
  pLayout->addWidget(m_pClose, 0, Qt::AlignRight);
  QObject::connect(m_pPrevious, &QAbstractButton::clicked, this, [this] { OnPrevious(); });
  QObject::connect(m_pNext, &QAbstractButton::clicked, this, [this] { OnNext(); });
  // Hides the viewer without deleting it, so the same object can be shown again later.
  QObject::connect(m_pClose, &QAbstractButton::clicked, this, [this] { hide(); });
  QObject::connect(m_pLink, &QLabel::linkActivated, this, [this](const QString&) { OnLink(); });
}

WindowKit::CImageButton* CSnapDlg::Button(int32_t nId) const {
  return nId == 1073 ? m_pPrevious : nId == 1074 ? m_pNext : nId == 1009 ? m_pClose : nullptr;
}

void CSnapDlg::showEvent(QShowEvent* pEvent) {
  QDialog::showEvent(pEvent);
  if (const QScreen* pScreen = QGuiApplication::primaryScreen()) {
    const QRect desktop = pScreen->availableGeometry();
    // Uses the area left free by panels. On a free area of 1920 x 1040 at the origin the centre is
    // (959, 519), so a 720 x 600 viewer moves to (599, 219).
    move(desktop.center() - QPoint(width() / 2, height() / 2));
  }
}

// Sets the content only; making the window visible is left to the caller.
void CSnapDlg::Show(const std::string& strPath, const std::string& strChannelKey) {
  m_model.Show(strPath, strChannelKey);
  Refresh();
}

void CSnapDlg::OnPrevious() {
  // When the model reports no move, the picture on show stays and is not loaded again.
  if (m_model.Previous()) Refresh();
}

void CSnapDlg::OnNext() {
  if (m_model.Next()) Refresh();
}

void CSnapDlg::OnLink() { ShowInFileManager(m_model.CurrentPath()); }

void CSnapDlg::Refresh() {
  const QString strPath = QString::fromStdString(m_model.CurrentPath());
  // The link's text is the model's "<a>path</a>" with the path escaped for rich text.
  m_pLink->setText("<a href=\"#\">" + strPath.toHtmlEscaped() + "</a>");
  const QPixmap picture(strPath);
  // An unreadable or missing file clears the picture while the link still shows its path.
  // Otherwise the picture is fitted to the label with its proportions kept: 1920 x 1080 in a 640 x
  // 480 label becomes 640 x 360.
  m_pPicture->setPixmap(picture.isNull() ? QPixmap()
                                         : picture.scaled(m_pPicture->size(), Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation));
}

bool CSnapDlg::ShowInFileManager(const std::string& strPath) {
  return ShowInFileManager(strPath, QDBusConnection::sessionBus().name(),
                           [](const QUrl& url) { return QDesktopServices::openUrl(url); });
}

bool CSnapDlg::ShowInFileManager(const std::string& strPath, const QString& strBusName,
                                 const std::function<bool(const QUrl&)>& fnOpenFolder) {
  const QString strFile = QString::fromStdString(strPath);
  // The path goes as one argument of the call, never through a shell or a command line.
  QDBusConnection bus(strBusName);
  if (bus.isConnected()) {
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList{QUrl::fromLocalFile(strFile).toString()} << QString();
    // Blocks the calling thread for up to 3000 ms. An error or a timeout is not a ReplyMessage, so
    // both fall through to opening the folder.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage) return true;
  }
  // For /data/pics/a.jpg this opens /data/pics; the folder is derived from the path alone, so the
  // file need not exist.
  return fnOpenFolder(QUrl::fromLocalFile(QFileInfo(strFile).absolutePath()));
}

}  // namespace OrvaneUi
