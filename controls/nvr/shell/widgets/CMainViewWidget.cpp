#include "CMainViewWidget.h"

#include <QDateTime>
#include <QDialog>
#include <QHeaderView>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <map>

#include "ActiveDeviceContext.h"
#include "CCapturePreview.h"
#include "CConfigFrame.h"
#include "CLiveGridWidget.h"
#include "CNCToolBar.h"
#include "ToolBarPictures.h"
#include "CPtzPanelWidget.h"
#include "CStatusBarController.h"
#include "CStatusBarWidget.h"
#include "CViewMessageSink.h"
#include "ControlUtilities.h"
#include "DVSAChannel.h"
#include "DVSADevice.h"
#include "DebugLogMessage.h"
#include "DeviceManager.h"
#include "PlaybackWindows.h"
#include "Preview.h"
#include "ChannelSource.h"
#include "ConfigSave.h"
#include "ConfigurationDialog.h"
#include "ICiu.h"
#include "ShellRules.h"
#include "ShellTexts.h"
#include "StorageManager.h"
#include "UserRights.h"
#include "WindowKit.h"

namespace NvrShell {

namespace {
constexpr int32_t kLiveViewRight = 7;

// The text of a reason a stream did not start.
QString StartErrorText(const char* pszKey) {
  const std::string strKey = pszKey;
  return ShellText(pszKey, strKey == "IDS_STREAMFULL"      ? "The stream table is full."
                           : strKey == "IDS_STREAMREFUSED" ? "The device refused the stream"
                                                           : "The stream did not start");
}
}  // namespace

std::string SnapshotPathFor(const NCL::DVSADevice* pDevice, int32_t nChannel) {
  if (pDevice == nullptr) return {};
  const NCL::DVSAChannel* pChannel = pDevice->GetChannel(nChannel);
  std::string strPath = NvrStorage::StorageManager::Instance().MakeSnapshotPath(pDevice, pChannel);
  if (!strPath.empty()) return strPath;
  char acName[64];
  std::snprintf(acName, sizeof acName, "/channel%02d/", nChannel + 1);
  return NvrCommon::GetImagesFolder() + acName +
         QDateTime::currentDateTime().toString("yyyyMMddhhmmss").toStdString() + ".bmp";
}

CMainViewWidget::CMainViewWidget(int32_t nDeviceId, bool bAutoOpenAll, QWidget* pParent)
    : QWidget(pParent), m_nDeviceId(nDeviceId), m_pDevice(DeviceManager::Instance().GetDevice(nDeviceId)),
      m_bAutoOpenAll(bAutoOpenAll) {
  setObjectName("MainView");
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 238));
  setPalette(palette);
  if (m_pDevice != nullptr) NvrCommon::ActiveDeviceContext().nLoginHandle = m_pDevice->GetHandle();

  m_pToolBar = new CNCToolBar(this);
  m_pTabHook = new CDialogTabHook(m_pToolBar);
  auto* pConfig = m_pToolBar->AddButton(1000, ShellText("IDS_DEVPARAMDLG", "Device parameters"));
  connect(pConfig, &QPushButton::clicked, this, &CMainViewWidget::OpenConfiguration);
  m_pTalk = m_pToolBar->AddButton(1001, ShellText("IDS_VOICESPEAK", "Talk"));
  m_pTalk->setCheckable(true);
  connect(m_pTalk, &QPushButton::clicked, this, &CMainViewWidget::ToggleTalk);
  // The file management (1002), remote playback (3000) and local storage (1010) buttons.
  const auto addTool = [this](int32_t nId, const char* pszKey, const char* pszDefault, auto fnOpen) {
    connect(m_pToolBar->AddButton(nId, ShellText(pszKey, pszDefault)), &QPushButton::clicked, this, fnOpen);
  };
  addTool(1002, "IDS_PLAYBACKDLG", "Files", [this] { OpenFileManagement(this, m_pDevice, m_pFileManagement, m_pTabHook); });
  addTool(3000, "IDS_REMOTEPLAYBACKDLG", "Remote playback", [this] {
    if (m_pDevice != nullptr && !OpenRemotePlayback(this, *m_pDevice, m_pRemotePlayback, m_pTabHook)) {
      ShowMessage(ShellText("IDS_NORIGHT", "You have no right to do this."));
    }
  });
  addTool(1010, "IDS_LOCALSTORAGE", "Local storage", [this] { OnLocalSettings(); });
  // Layout buttons 1004..1009: full width, 1, 4, 8 (one large cell), 9 and 16 cells; each is its
  // picture, with the count as its tip (and as its text when the pictures are missing).
  const char* const apszLayouts[] = {"↔", "1", "4", "8", "9", "16"};
  for (int32_t nButton = 1004; nButton <= 1009; ++nButton) {
    QPushButton* pButton = m_pToolBar->AddButton(nButton);
    const QString strCount = QString::fromUtf8(apszLayouts[nButton - 1004]);
    pButton->setToolTip(strCount);
    if (pButton->icon().isNull()) pButton->setText(strCount);
    connect(pButton, &QPushButton::clicked, this, [this, nButton] { OnLayout(ToolLayoutCode(nButton)); });
    m_vecLayoutButtons.push_back(pButton);
  }

  m_pStatusBar = new CStatusBarWidget(this);
  connect(m_pStatusBar, &CStatusBarWidget::LogoutRequested, this, &CMainViewWidget::LogoutRequested);
  connect(m_pStatusBar, &CStatusBarWidget::ConnectionLost, this, &CMainViewWidget::OnReconnectStart);
  connect(m_pStatusBar, &CStatusBarWidget::ConnectionRecovered, this, &CMainViewWidget::OnReconnected);
  // The store's monitor says so every 10 s while recording cannot go on for want of room.
  m_pStoreSink = std::make_unique<CViewMessageSink>(this, [this](uint32_t nMessage, intptr_t wParam, intptr_t) {
    if (nMessage == NvrStorage::WM_DEVMAIN_DISKFULL) OnDiskFull(static_cast<int>(wParam));
  });

  m_pTree = new QTreeWidget(this);
  m_pTree->setObjectName("ChannelTree");
  // The tree's pictures: the device, a channel not shown, a channel shown (13 x 15 each).
  const QImage treePictures(QString::fromStdString(CNCToolBar::PictureFolder() + "/" + kChannelTreeFile));
  if (treePictures.width() == kTreePictureWidth * kTreePictures && treePictures.height() == kTreePictureHeight) {
    for (int32_t i = 0; i < kTreePictures; ++i)
      m_vecTreeIcons.push_back(QIcon(QPixmap::fromImage(treePictures.copy(i * kTreePictureWidth, 0, kTreePictureWidth, kTreePictureHeight))));
  }
  m_pTree->setIconSize(QSize(kTreePictureWidth, kTreePictureHeight));
  m_pTree->setHeaderHidden(true);
  // The names are shown whole: the column is as wide as the longest one, and the tree widens for
  // it (TreeWidth); a name longer than that scrolls rather than being cut.
  m_pTree->header()->setStretchLastSection(false);
  m_pTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  connect(m_pTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* pItem, int) {
    if (pItem == nullptr || pItem->parent() == nullptr) return;
    OpenChannelFromTree(pItem->parent()->indexOfChild(pItem));
  });
  m_pOpenAll = new QPushButton(ShellText("IDS_OPENALL", "Open all"), this);
  m_pOpenAll->setObjectName("OpenAll");
  m_pCloseAll = new QPushButton(ShellText("IDS_CLOSEALL", "Close all"), this);
  m_pCloseAll->setObjectName("CloseAll");
  connect(m_pOpenAll, &QPushButton::clicked, this, &CMainViewWidget::OpenAll);
  connect(m_pCloseAll, &QPushButton::clicked, this, &CMainViewWidget::CloseAll);

  m_pPtzPanel = new CPtzPanelWidget(this);
  m_pPtzPanel->SetMessageSink([this](const QString& strText) { ShowMessage(strText); });

  m_pGrid = new CLiveGridWidget(this);
  m_pGrid->SetDevice(m_pDevice);
  m_pGrid->Controller().SetSubStreamQuery(
      [](int32_t nChannel) { return NvrStorage::StorageManager::Instance().IsSubStream(static_cast<uint8_t>(nChannel)); });
  m_pGrid->Controller().SetRecorder({[](NCL::Preview& preview) {
                                       NvrStorage::StorageManager::Instance().StartRecord(&preview);
                                       return true;
                                     },
                                     [](NCL::Preview& preview) { NvrStorage::StorageManager::Instance().StopRecord(&preview); }});
  m_pGrid->SetSnapshotPathMaker([this](int32_t nChannel) { return SnapshotPathFor(m_pDevice, nChannel); });
  connect(m_pGrid, &CLiveGridWidget::ChannelsChanged, this, &CMainViewWidget::MarkChannels);
  connect(m_pGrid, &CLiveGridWidget::SnapshotTaken, this,
          [this](int, const QString& strPath) { ShowSnapshot(strPath); });
  // The PTZ panel follows the selected cell's channel; the mouse edges of a cell steer it.
  connect(m_pGrid, &CLiveGridWidget::SelectionChanged, this, [this](int nCell) {
    if (m_pDevice == nullptr) return;
    m_pPtzPanel->SetPtz(m_pGrid->Controller().SelectedPtz(*m_pDevice), m_pGrid->Controller().Cell(nCell).nChannel);
  });
  connect(m_pGrid, &CLiveGridWidget::PtzEdgeRequested, this,
          [this](int nMessage, bool bStart) { m_pPtzPanel->PtzEdge(nMessage, bStart); });
  connect(m_pGrid, &CLiveGridWidget::Notice, this, [this](int, const QString& strText) { ShowMessage(strText); });
  connect(m_pGrid, &CLiveGridWidget::Warning, this,
          [this](int, const QString& strText) { m_fnMessage(ShellText("IDS_WARNING", "Warning"), strText); });
  // With no record disk chosen a cell's recording or snapshot asks for the local settings first.
  m_pGrid->SetLocalSettingsAsk([this] { return OnLocalSettings(); });

  m_fnMessage = [this](const QString& strCaption, const QString& strText) {
    QMessageBox::warning(this, strCaption, strText);
  };
  FillChannelTree();
  if (m_pDevice != nullptr) NvrStorage::StorageManager::Instance().Start(m_pDevice);
  if (m_bAutoOpenAll) QTimer::singleShot(0, this, &CMainViewWidget::OpenAll);
}

CMainViewWidget::~CMainViewWidget() {
  // The store's monitor posts nothing to the view from here on.
  m_pStoreSink.reset();
  // The configuration dialog goes with the session, and the copies it read (passwords among
  // them) are wiped at the logout.
  delete m_pConfigDialog.data();
  ForgetConfiguration();
  // The playback windows close their sessions and threads while the device and store still exist.
  delete m_pFileManagement;
  delete m_pRemotePlayback;
  NvrStorage::StorageManager::Instance().Stop();
  // No event reaches the bar once the view goes; then the device may go.
  m_pStatusBar->Stop();
  // The cells stop their streams before the device and its channels go.
  m_pGrid->CloseAllChannels();
  NVR_DEBUG_LOG << "\r\nCDevMainDlg::OnDestroy()";
  DeviceManager::Instance().LogoutDevice(m_nDeviceId);
}

void CMainViewWidget::OnDiskFull(int wParam) { Status()->ShowLocalAlarm(wParam); }

CStatusBarController* CMainViewWidget::Status() const { return m_pStatusBar->Controller(); }
QLabel* CMainViewWidget::AlarmLabel() const { return m_pStatusBar->AlarmLabel(); }
void CMainViewWidget::Blink() { m_pStatusBar->Blink(); }

void CMainViewWidget::OnReconnectStart() {
  NvrCommon::SetDeviceOnline(false);
  m_pPtzPanel->setEnabled(false);
}

void CMainViewWidget::OnReconnected() {
  NvrCommon::SetDeviceOnline(true);
  m_pPtzPanel->setEnabled(m_pPtzPanel->Controller().IsEnabled());
  AlarmLabel()->setText(QString::fromStdString(Status()->RefreshAlarmLine(1).strText));
  m_pGrid->RestartAll();
  // An open configuration dialog returns to its first page with the blocks read again.
  if (NvrConfig::CConfigFrame* pConfig = ConfigurationDialog()) {
    pConfig->SelectNavButton(0);
    pConfig->LoadAll();
  }
  if (m_pDevice != nullptr) {
    const std::string strName = m_pDevice->GetName();
    m_pDevice->RefreshInfo();
    // The refresh read the name from the device itself (not into the configuration mirror's
    // working copy, which the pages' name change reads), so the tree takes it from the device.
    if (m_pDevice->GetName() != strName && m_pTree->topLevelItem(0) != nullptr) {
      m_pTree->topLevelItem(0)->setText(0, DeviceItemText());
      resizeEvent(nullptr);
    }
  }
}

void CMainViewWidget::FillChannelTree() {
  m_pTree->clear();
  if (m_pDevice == nullptr) return;
  const int32_t nCount = m_pDevice->GetChannelCount();
  m_nLayoutCode = LayoutCodeForChannelCount(nCount);
  m_pGrid->SetLayoutCode(m_nLayoutCode);
  for (int32_t i = 0; i < static_cast<int32_t>(m_vecLayoutButtons.size()); ++i) {
    m_vecLayoutButtons[i]->setVisible(IsToolLayoutButtonShown(1004 + i, m_nLayoutCode));
  }
  auto* pRoot = new QTreeWidgetItem(m_pTree, QStringList(DeviceItemText()));
  pRoot->setIcon(0, TreeIcon(0));
  for (int32_t i = 0; i < nCount; ++i) {
    const NCL::DVSAChannel* pChannel = m_pDevice->GetChannel(i);
    if (pChannel == nullptr) continue;
    new QTreeWidgetItem(pRoot, QStringList(ChannelItemText(pChannel->GetName(), i)));
  }
  m_pTree->expandItem(pRoot);
  m_pStatusBar->SetDevice(m_pDevice);
  MarkChannels();
  resizeEvent(nullptr);
}

int CMainViewWidget::TreeWidth() {
  constexpr int kNarrowest = 120;
  m_pTree->resizeColumnToContents(0);
  const int nNeeded = m_pTree->header()->sectionSize(0) + 2 * m_pTree->frameWidth() + 2;
  return std::clamp(nNeeded, kNarrowest, std::max(kNarrowest, width() / 5));
}

QIcon CMainViewWidget::TreeIcon(int32_t nImage) const {
  if (nImage >= 0 && nImage < static_cast<int32_t>(m_vecTreeIcons.size()) && !m_vecTreeIcons[nImage].isNull())
    return m_vecTreeIcons[nImage];
  // Without the pictures beside the module: the style's own.
  return style()->standardIcon(nImage == 0 ? QStyle::SP_DriveNetIcon : nImage == 2 ? QStyle::SP_MediaPlay : QStyle::SP_MediaStop);
}

void CMainViewWidget::MarkChannels() {
  QTreeWidgetItem* pRoot = m_pTree->topLevelItem(0);
  if (pRoot == nullptr) return;
  for (int i = 0; i < pRoot->childCount(); ++i) {
    const bool bShown = m_pGrid->Controller().CellOfChannel(i) >= 0;
    pRoot->child(i)->setIcon(0, TreeIcon(bShown ? 2 : 1));
    pRoot->child(i)->setData(0, Qt::UserRole, bShown);
  }
}

void CMainViewWidget::ShowMessage(const QString& strText) {
  m_fnMessage(ShellText("IDS_PROMPT", "Prompt"), strText);
}

void CMainViewWidget::OpenChannelFromTree(int32_t nChannel) {
  if (!NvrCommon::IsDeviceOnline() || m_pDevice == nullptr) return;
  if (!NvrCommon::UserRights::Instance().HasRight(kLiveViewRight, static_cast<uint32_t>(nChannel), false)) {
    ShowMessage(ShellText("IDS_NORIGHT", "You have no right to do this."));
    return;
  }
  const ChannelSource eSource = CheckChannelSource(m_pDevice->GetHandle(), nChannel);
  if (eSource == ChannelSource::Silent) return;
  if (eSource == ChannelSource::QueryFailed) {
    ShowMessage(ShellText("IDS_OPERFAILED", "The operation failed."));
    return;
  }
  if (eSource != ChannelSource::Open) {
    // The channel and its source's state, each a text of its own: "Channel 2: No source bound".
    ShowMessage(QStringLiteral("%1 %2: %3")
                    .arg(ShellText("IDS_CHANNEL", "Channel"))
                    .arg(nChannel + 1)
                    .arg(LanguageText(ChannelSourceTextKey(eSource))));
    return;
  }
  if (m_pGrid->OpenChannel(nChannel)) return;
  // Why, when the device or the unit refused the stream.
  const NCL::DVSAChannel* pChannel = m_pDevice->GetChannel(nChannel);
  const int32_t nError = pChannel != nullptr ? pChannel->GetPreview()->GetLastError() : 0;
  QString strText = ShellText("IDS_OPERFAILED", "The operation failed.");
  if (nError != 0) strText += QStringLiteral("\n") + StartErrorText(CLiveGridController::StartErrorKey(nError));
  ShowMessage(strText);
}

void CMainViewWidget::OnChannelNameChanged(int32_t nChannel) {
  QTreeWidgetItem* pRoot = m_pTree->topLevelItem(0);
  if (m_pDevice == nullptr || pRoot == nullptr || nChannel < 0 || nChannel >= 16 || nChannel >= pRoot->childCount()) {
    return;
  }
  NCL::DVSAChannel* pChannel = m_pDevice->GetChannel(nChannel);
  if (pChannel == nullptr) return;
  pChannel->SetName(ChannelNameFromMirror(nChannel));
  pRoot->child(nChannel)->setText(0, ChannelItemText(pChannel->GetName(), nChannel));
  resizeEvent(nullptr);
}

void CMainViewWidget::OnDeviceNameChanged() {
  if (m_pDevice == nullptr) return;
  m_pDevice->SetName(DeviceNameFromMirror());
  if (m_pTree->topLevelItem(0) != nullptr) m_pTree->topLevelItem(0)->setText(0, DeviceItemText());
  resizeEvent(nullptr);
}

QString CMainViewWidget::DeviceItemText() const {
  return QString::fromStdString(m_pDevice->GetName().empty() ? m_pDevice->GetAddress() : m_pDevice->GetName());
}

QString CMainViewWidget::ChannelItemText(const std::string& strName, int32_t nChannel) {
  return strName.empty() ? QString("%1 %2").arg(ShellText("IDS_CHANNEL", "Channel")).arg(nChannel + 1)
                         : QString::fromStdString(strName);
}

NvrConfig::CConfigFrame* CMainViewWidget::ConfigurationDialog() const {
  return static_cast<NvrConfig::CConfigFrame*>(m_pConfigDialog.data());
}

void CMainViewWidget::OpenConfiguration() {
  if (m_pDevice == nullptr) return;
  if (!NvrCommon::UserRights::Instance().HasRight(0, 0, false)) {
    ShowMessage(ShellText("IDS_NORIGHT", "You have no right to do this."));
    return;
  }
  NvrConfig::CConfigFrame* pConfig = ConfigurationDialog();
  if (pConfig != nullptr) {
    pConfig->SelectNavButton(0);
    pConfig->LoadAll();
  } else {
    pConfig = new NvrConfig::CConfigFrame(NCL::Ciu(), m_pDevice->GetHandle(), m_pDevice->GetUserName(), this);
    m_pConfigDialog = pConfig;
    pConfig->setObjectName("DeviceConfigDialog");
    pConfig->SetDevice(m_pDevice);
    pConfig->setAttribute(Qt::WA_DeleteOnClose);
    // The save's messages as the main view shows its own; the name changes reach the tree
    // after the save is done.
    pConfig->SetErrorHandler([this](const std::string& strKey) {
      m_fnMessage(ShellText("IDS_ERROR", "Error"), LanguageText(strKey.c_str()));
    });
    pConfig->SetMainViewPoster([this](uint32_t dwMessage, uintptr_t wParam) {
      QMetaObject::invokeMethod(
          this,
          [this, dwMessage, wParam] {
            if (dwMessage == NvrConfig::kMsgDeviceNameChanged) OnDeviceNameChanged();
            if (dwMessage == NvrConfig::kMsgChannelRenamed) OnChannelNameChanged(static_cast<int32_t>(wParam));
          },
          Qt::QueuedConnection);
    });
    pConfig->LoadAll();
  }
  // Centred over the view's window at every press, and on the Tab hook's list as the playback
  // windows are.
  ShowHeld(this, pConfig);
  m_pTabHook->AddHookWindow(pConfig);
}

void CMainViewWidget::ToggleTalk() {
  m_pTalk->setChecked(m_pDevice != nullptr && m_pDevice->IsTalking());
  if (m_pDevice == nullptr) return;
  if (!NvrCommon::UserRights::Instance().HasRight(1, 0, false)) {
    ShowMessage(ShellText("IDS_NORIGHT", "You have no right to do this."));
    return;
  }
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // A failed start or stop changes nothing and shows no message.
  if (m_pDevice->IsTalking()) {
    m_pDevice->StopTalk();
  } else {
    m_pDevice->StartTalk();
  }
  QGuiApplication::restoreOverrideCursor();
  m_pTalk->setChecked(m_pDevice->IsTalking());
}

int CMainViewWidget::OnPlaybackOpened(int wParam, int lParam) { return m_pGrid->OnPlaybackOpened(wParam, lParam); }

int CMainViewWidget::OnLocalSettings() {
  return ShowLocalSettings(this, m_pDevice != nullptr ? m_pDevice->GetChannelCount() : 0);
}

void CMainViewWidget::OpenAll() {
  m_pGrid->OpenAllChannels();
  // Channels whose stream the device refused stay closed: the user is told which, once.
  const CLiveGridController& grid = m_pGrid->Controller();
  const std::set<int32_t>& setFailed = grid.OpenAllFailures();
  if (setFailed.empty()) return;
  // One line per reason, naming its channels.
  std::map<std::string, QStringList> mapByReason;
  for (int32_t nChannel : setFailed) {
    mapByReason[CLiveGridController::StartErrorKey(grid.OpenAllError(nChannel))] << QString::number(nChannel + 1);
  }
  QString strText = ShellText("IDS_OPERFAILED", "The operation failed.");
  for (const auto& [strKey, listChannels] : mapByReason) {
    strText += QStringLiteral("\n") + StartErrorText(strKey.c_str()) + QStringLiteral(": ") +
               ShellText("IDS_CHANNEL", "Channel") + QStringLiteral(" ") + listChannels.join(QStringLiteral(", "));
  }
  NVR_DEBUG_LOG << "open all: " << static_cast<int>(setFailed.size()) << " channels did not start";
  ShowMessage(strText);
}

void CMainViewWidget::CloseAll() {
  m_pGrid->CloseAllChannels();
}

void CMainViewWidget::OnLayout(int32_t nCode) {
  if (m_pGrid->Controller().IsMaximized()) m_nLayoutCode = 1;
  if (nCode == m_nLayoutCode && nCode != 0) return;
  if (nCode != 0) {
    m_nLayoutCode = nCode;
    m_pGrid->SetLayoutCode(nCode);
    return;
  }
  m_bFullWidth = !m_bFullWidth;
  m_pTree->setVisible(!m_bFullWidth);
  m_pPtzPanel->setVisible(!m_bFullWidth);
  if (!m_bFullWidth) {
    resizeEvent(nullptr);
    return;
  }
  // The grid takes the whole width at its top and height; open all and close all stay where
  // they are, over the grid, until the next resize lays them out under the hidden tree.
  const QRect grid = m_pGrid->geometry();
  m_pGrid->setGeometry(0, grid.y(), width(), grid.height());
  m_pOpenAll->raise();
  m_pCloseAll->raise();
}

void CMainViewWidget::ShowSnapshot(const QString& strPath) {
  // The snapshot preview: created at the first snapshot, then only shown and hidden; closing it
  // hides it until the next one.
  if (m_pSnapshotPreview == nullptr) m_pSnapshotPreview = new CCapturePreview(this);
  m_pSnapshotPreview->ShowPicture(strPath);
}

void CMainViewWidget::resizeEvent(QResizeEvent* pEvent) {
  if (pEvent != nullptr) QWidget::resizeEvent(pEvent);
  const int W = width();
  const int H = height();
  // Two buttons side by side under the 120-pixel tree; one above the other, each as wide as the
  // tree, when a caption of the language does not fit half of it.
  // A caption fits where it has the style's margins and frame around it.
  int nCaption = 0;
  for (const QPushButton* pButton : {m_pOpenAll, m_pCloseAll})
    nCaption = std::max(nCaption, WindowKit::CaptionWidth(*pButton, pButton->text()));
  const bool bStacked = nCaption > 56;
  const QSize button(bStacked ? std::max(114, nCaption) : 56, std::max(22, m_pOpenAll->sizeHint().height()));
  m_pToolBar->setGeometry(0, 0, W, 40);
  m_pStatusBar->setGeometry(0, 40, W, 20);
  const int nButtonsHeight = bStacked ? 2 * button.height() + 3 : button.height();
  const int nTreeHeight = m_bFullWidth ? 0 : H - 72 - nButtonsHeight;
  const int nTreeWidth = TreeWidth();
  if (!m_bFullWidth) m_pTree->setGeometry(0, 61, nTreeWidth, nTreeHeight);
  m_pOpenAll->setGeometry(3, 66 + nTreeHeight, button.width(), button.height());
  if (bStacked) {
    m_pCloseAll->setGeometry(3, 66 + nTreeHeight + button.height() + 3, button.width(), button.height());
  } else {
    m_pCloseAll->setGeometry(button.width() + 6, 66 + nTreeHeight, button.width(), button.height());
  }
  if (!m_bFullWidth) m_pPtzPanel->setGeometry(W - 180, 61, 180, H - 62);
  if (m_bFullWidth) {
    m_pGrid->setGeometry(0, 61, W, H - 62);
    m_pOpenAll->raise();  // the buttons lie over the grid's top left corner
    m_pCloseAll->raise();
  } else {
    m_pGrid->setGeometry(nTreeWidth + 1, 61, W - 180 - nTreeWidth, H - 62);
  }
}

}  // namespace NvrShell
