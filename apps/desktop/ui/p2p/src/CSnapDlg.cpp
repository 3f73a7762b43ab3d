#include "CSnapDlg.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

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
  m_pPrevious = new QPushButton(this);
  m_pPrevious->setObjectName("previous1073");
  m_pPrevious->setIcon(QIcon(QString::fromStdString(BmpPath("prev_1.bmp"))));
  m_pNext = new QPushButton(this);
  m_pNext->setObjectName("next1074");
  m_pNext->setIcon(QIcon(QString::fromStdString(BmpPath("next_1.bmp"))));
  m_pClose = new QPushButton(this);
  m_pClose->setObjectName("close1009");
  m_pClose->setIcon(QIcon(QString::fromStdString(BmpPath("close_1.bmp"))));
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
  QObject::connect(m_pPrevious, &QPushButton::clicked, this, [this] { OnPrevious(); });
  QObject::connect(m_pNext, &QPushButton::clicked, this, [this] { OnNext(); });
  QObject::connect(m_pClose, &QPushButton::clicked, this, [this] { hide(); });
  QObject::connect(m_pLink, &QLabel::linkActivated, this, [this](const QString&) { OnLink(); });
}

void CSnapDlg::showEvent(QShowEvent* pEvent) {
  QDialog::showEvent(pEvent);
  if (const QScreen* pScreen = QGuiApplication::primaryScreen()) {
    const QRect desktop = pScreen->availableGeometry();
    move(desktop.center() - QPoint(width() / 2, height() / 2));
  }
}

void CSnapDlg::Show(const std::string& strPath, const std::string& strChannelKey) {
  m_model.Show(strPath, strChannelKey);
  Refresh();
}

void CSnapDlg::OnPrevious() {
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
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage) return true;
  }
  return fnOpenFolder(QUrl::fromLocalFile(QFileInfo(strFile).absolutePath()));
}

}  // namespace OrvaneUi
