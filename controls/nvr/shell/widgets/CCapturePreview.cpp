/*
 * Shows one snapshot at a time in a reusable dialog, with a link to the folder it lies in.
 * ShowPicture brings the window up and hands the path to LoadPicture, which checks the file,
 * decodes it by its kind and scales it into the label. The folder is kept as a property on the
 * link button, so the click handler, connected once, opens the folder of the last file accepted.
 */
#include "CCapturePreview.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>

#include "ControlUtilities.h"
#include "DebugLogMessage.h"
#include "LanguageDoc.h"
#include "ShellRules.h"

namespace NvrShell {

namespace {

// An empty lookup result, not just an absent key, selects the built-in default.
QString PreviewText(const char* pszKey, const char* pszDefault) {
  const std::string strText = NvrCommon::LanguageDoc().GetString(pszKey, NvrCommon::kNvrTextModule);
  return strText.empty() ? QString::fromUtf8(pszDefault) : QString::fromStdString(strText);
}

}  // namespace

CCapturePreview::CCapturePreview(QWidget* pOwner) : QDialog(pOwner) {
  setObjectName("SnapshotPreview");
  setWindowTitle(PreviewText("IDS_SNAPSHOT", "Snapshot"));
  setStyleSheet("QDialog { background: rgb(230,230,255); }");
  auto* pLayout = new QVBoxLayout(this);
  m_pPicture = new QLabel(this);
  m_pPicture->setObjectName("Picture");
  m_pPicture->setFixedSize(kPictureWidth, kPictureHeight);
  m_pPicture->setAlignment(Qt::AlignCenter);
  m_pFolderLink = new QPushButton(QString::fromStdString(NvrCommon::LoadResString(7100)), this);
  m_pFolderLink->setObjectName("FolderLink");
  m_pFolderLink->setFlat(true);
  m_pFolderLink->setCursor(Qt::PointingHandCursor);
  m_pFolderLink->setStyleSheet("QPushButton { color: blue; text-decoration: underline; border: none; }");
  connect(m_pFolderLink, &QPushButton::clicked, this, [this] {
    NVR_PLAIN_LOG << "CCapturePreview::OnHbtnClicked";
    QDesktopServices::openUrl(QUrl::fromLocalFile(LinkFolder()));
  });
  auto* pClose = new QPushButton(PreviewText("IDS_CLOSE", "Close"), this);
  pClose->setObjectName("CloseButton");
  connect(pClose, &QPushButton::clicked, this, &QDialog::hide);
  auto* pBottom = new QHBoxLayout;
  pBottom->addWidget(m_pFolderLink);
  pBottom->addStretch();
  pBottom->addWidget(pClose);
  pLayout->addWidget(m_pPicture);
  pLayout->addLayout(pBottom);
}

void CCapturePreview::ShowPicture(const QString& strPath) {
  show();
  raise();
  // The result is dropped: for a missing or empty file the window still comes up, with the
  // previous picture and link.
  LoadPicture(strPath);
}

int32_t CCapturePreview::LoadPicture(const QString& strPath) {
  const std::string strFile = strPath.toStdString();
  std::error_code error;
  // file_size reports failure as the largest value, not 0, so the final test of error catches a
  // file that vanishes between the two calls.
  if (!std::filesystem::is_regular_file(strFile, error) || std::filesystem::file_size(strFile, error) == 0 || error) {
    return 1;
  }
  QPixmap picture;
  switch (PreviewPictureOf(strFile)) {
    case PreviewPicture::Bmp: {
      // Another signature is logged as 0 x 0 and the file still drawn when it loads.
      tagBmpSize stSize;
      if (ReadBmpSize(strFile, stSize) != 0) stSize = {};
      NVR_PLAIN_LOG << "Picture Size " << stSize.nWidth << " CMP " << m_pPicture->width();
      picture.load(strPath, "BMP");
      break;
    }
    case PreviewPicture::Jpeg:
      picture.load(strPath, "JPG");
      NVR_PLAIN_LOG << "Picture Size " << picture.width() << " CMP " << m_pPicture->width();
      break;
    case PreviewPicture::None:
      break;  // not drawn; the link still points to its folder
  }
  // A file that did not decode clears the old picture, and the call still returns 0. Proportions
  // are not kept: 1920 x 1080 is squeezed to 352 x 288.
  m_pPicture->setPixmap(picture.isNull()
                            ? QPixmap()
                            : picture.scaled(m_pPicture->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  m_pFolderLink->setProperty("folder", QString::fromStdString(PictureFolderOf(strFile)));
  m_pFolderLink->setToolTip(strPath);
  return 0;
}

QString CCapturePreview::LinkFolder() const {
  // Before the first accepted file the property is unset, and its invalid variant converts to an
  // empty string.
  return m_pFolderLink->property("folder").toString();
}

}  // namespace NvrShell
