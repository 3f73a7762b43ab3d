#include "CCameraMainView.h"

#include <dlfcn.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QBitmap>
#include <QPixmap>
#include <QEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

#include "ActiveDeviceContext.h"
#include "CCameraDevice.h"
#include "CCameraPtzPanelWidget.h"
#include "CLiveGridWidget.h"
#include "CMainViewWidget.h"
#include "CStatusBarWidget.h"
#include "CViewMessageSink.h"
#include "PlayerDrawing.h"
#include "ChannelSource.h"
#include "CameraDialogs.h"
#include "CameraSkin.h"
#include "ControlUtilities.h"
#include "DVSAChannel.h"
#include "DebugLogMessage.h"
#include "DeviceManager.h"
#include "KestoHook.h"
#include "LanguageDoc.h"
#include "Kesto_MP4Play.h"
#include "PlaybackWindows.h"
#include "Preview.h"
#include "ShellTexts.h"
#include "StorageManager.h"
#include "UserRights.h"

namespace CameraShell {

namespace {
using NvrShell::ShellText;
constexpr int32_t kLiveViewRight = 7;
constexpr int32_t kTalkRight = 1;
constexpr int32_t kPtzRight = 8;
constexpr int32_t kRecordControlRight = 9;
constexpr int kToolBarHeight = 40;
constexpr int kStatusBarHeight = 20;
constexpr int kTop = 61;
constexpr int kSideTabWidth = 180;
constexpr int kItemDataRole = Qt::UserRole;
constexpr int kChannelRole = Qt::UserRole + 1;
constexpr uint32_t kToggleKeyLParam = 0x000F0001;
constexpr uint32_t kLeaveKeyLParam = 0x00010001;
constexpr int kPositionPauseMs = 1000;

// The player's drawing thread: the rectangle being dragged is framed on the shown picture.
int32_t DrawPositionFrame(int32_t /*hStream*/, void* pDrawContext, void* pUser) {
  if (pDrawContext == nullptr || pUser == nullptr) return 0;
  auto* pContext = static_cast<MP4PlayDrawContext*>(pDrawContext);
  CameraCore::DrawDragOnPicture(*static_cast<const CameraCore::CPositionDrag*>(pUser), pContext->pPixels,
                                 pContext->nWidth, pContext->nHeight, pContext->nStride);
  return 0;
}

// Frees the player library's drawing resources of ports that no longer play: the library the
// process runs (the control module links it; the unit plays through it).
void ReleasePlayerDrawing() { NCL::ReleasePlayerDrawing(); }

// The hook library's removal, from the hook library itself: another library of the process (the
// desktop program's screen-lock hook) exports a function of the same name.
void UninstallViewHook() {
  static void* pfnUninstall = [] {
    void* hHook = dlopen("libHOOK.so", RTLD_NOW | RTLD_NOLOAD);
    return hHook != nullptr ? dlsym(hHook, "UninstallHook") : nullptr;
  }();
  if (pfnUninstall != nullptr) reinterpret_cast<void (*)()>(pfnUninstall)();
}

const char* ToolTextKey(int32_t nId) {
  switch (nId) {
    case 1000: return "IDS_DEVPARAMDLG";
    case 1001: return "IDS_VOICESPEAK";
    case 1002: return "IDS_PLAYBACKDLG";
    case 3000: return "IDS_REMOTEPLAYBACKDLG";
    case 1010: return "IDS_LOCALSTORAGE";
    case 7118: return "IDS_REMOTE_CONTROL";
    default: return "IDS_LAYOUT";
  }
}

// The tree's images from the skin "IDB_DEVICE": 13-pixel pictures side by side (device, channel
// closed, channel open), white as the mask; the style's icons where the skin has none.
std::array<QIcon, 3> TreeIcons(const QStyle& style) {
  std::array<QIcon, 3> aIcons{style.standardIcon(QStyle::SP_DriveNetIcon), style.standardIcon(QStyle::SP_MediaStop),
                              style.standardIcon(QStyle::SP_MediaPlay)};
  const QPixmap strip = LoadSkinBitmap("IDB_DEVICE");
  if (strip.isNull()) return aIcons;
  constexpr int kImageWidth = 13;
  for (int i = 0; i < 3 && (i + 1) * kImageWidth <= strip.width(); ++i) {
    aIcons[static_cast<std::size_t>(i)] = QIcon(strip.copy(i * kImageWidth, 0, kImageWidth, strip.height()));
  }
  return aIcons;
}

constexpr int kSkinImageWidth = 32;
// A tool button's caption beside its picture: a label from 12 pixels right of the picture, on two
// lines of the button's height, clear of the button's frame on the right.
constexpr int kToolTextLeft = kSkinImageWidth + 12;
constexpr int kToolTextHeight = 32;
constexpr int kToolTextRightGap = 4;

// The width of a caption's label beside a tool button's picture: no narrower than nLeast, each
// word of the caption whole on its line, and the caption on no more lines than the label's height
// holds, as measured in the session's text and the label's font.
int ToolTextWidth(QLabel& text, int nLeast) {
  text.ensurePolished();
  const QMargins margins = text.contentsMargins();
  const int nPadding = margins.left() + margins.right() + 2 * text.margin();
  const QFontMetrics metrics = text.fontMetrics();
  int nWidth = nLeast;
  for (const QString& strWord : text.text().split(u' ', Qt::SkipEmptyParts))
    nWidth = std::max(nWidth, metrics.horizontalAdvance(strWord) + nPadding);
  const int nWhole = metrics.horizontalAdvance(text.text()) + nPadding;
  while (nWidth < nWhole && text.heightForWidth(nWidth) > kToolTextHeight) ++nWidth;
  return nWidth;
}
// The cells' buttons as the grid lays them out.
const QSize kCellButtonSize(16, 15);

}  // namespace

void SetPlayerDrawingRelease(void (*pfnRelease)()) { NCL::SetPlayerDrawingRelease(pfnRelease); }

CameraCore::CPositionDrag& CellDrag(int32_t nCell) {
  static auto* pDrags = new std::array<CameraCore::CPositionDrag, NvrShell::kCellCount>();
  return pDrags->at(static_cast<std::size_t>(nCell));
}

CCameraMainView::CCameraMainView(int32_t nDeviceId, bool bAutoOpenAll, QWidget* pParent)
    : QWidget(pParent),
      m_nDeviceId(nDeviceId),
      m_pDevice(dynamic_cast<CameraCore::CCameraDevice*>(NvrShell::DeviceManager::Instance().GetDevice(nDeviceId))),
      m_bAutoOpenAll(bAutoOpenAll) {
  setObjectName("CameraMainView");
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 238));
  setPalette(palette);
  if (m_pDevice != nullptr) {
    NvrCommon::ActiveDeviceContext().nLoginHandle = m_pDevice->GetHandle();
    m_nModel = m_pDevice->GetModel();
    m_bHasStorage = CameraCore::StorageBlockHasDisk(&m_pDevice->LoginStorageBlock(), sizeof(StorageCfgStruct));
  }
  m_fnMessage = [this](const QString& strCaption, const QString& strText) {
    QMessageBox::warning(this, strCaption, strText);
  };
  BuildToolBar();
  m_pStatusBar = new NvrShell::CStatusBarWidget(this);
  m_pStatusBar->Controller()->SetDiskAlarmsShown(true);
  connect(m_pStatusBar, &NvrShell::CStatusBarWidget::LogoutRequested, this, &CCameraMainView::LogoutRequested);
  connect(m_pStatusBar, &NvrShell::CStatusBarWidget::ConnectionLost, this, &CCameraMainView::OnReconnectStart);
  connect(m_pStatusBar, &NvrShell::CStatusBarWidget::ConnectionRecovered, this, &CCameraMainView::OnReconnected);
  // The store's monitor says so every 10 s while recording cannot go on for want of room.
  m_pStoreSink = std::make_unique<NvrShell::CViewMessageSink>(this, [this](uint32_t nMessage, intptr_t wParam, intptr_t) {
    if (nMessage == NvrStorage::WM_DEVMAIN_DISKFULL) OnDiskFull(static_cast<int>(wParam));
  });

  m_pTree = new QTreeWidget(this);
  m_pTree->setObjectName("ChannelTree");
  m_pTree->setHeaderHidden(true);
  // The names are shown whole: the column is as wide as the longest one, and the tree widens for
  // it (TreeWidth); a name longer than that scrolls rather than being cut.
  m_pTree->header()->setStretchLastSection(false);
  m_pTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  connect(m_pTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* pItem, int) { OpenTreeItem(pItem); });
  m_pOpenAll = new QPushButton(ShellText("IDS_OPENALL", "Open All"), this);
  m_pOpenAll->setObjectName("OpenAll");
  m_pCloseAll = new QPushButton(ShellText("IDS_CLOSEALL", "Close All"), this);
  m_pCloseAll->setObjectName("CloseAll");
  connect(m_pOpenAll, &QPushButton::clicked, this, &CCameraMainView::OpenAll);
  connect(m_pCloseAll, &QPushButton::clicked, this, &CCameraMainView::CloseAll);

  // The side tab: the PTZ panel, and for positioning cameras the lens page.
  m_pSideTab = new QTabWidget(this);
  m_pSideTab->setObjectName("SideTab");
  m_pPtzPanel = new CCameraPtzPanelWidget(m_nModel, m_pSideTab);
  m_pSideTab->addTab(m_pPtzPanel, ShellText("IDS_PTZ_PANEL", "PTZ Panel"));
  if (CameraCore::SideTabPagesOf(m_nModel) == 2 && m_pDevice != nullptr) {
    QWidget* pLens = CameraDialogs().fnLensPage ? CameraDialogs().fnLensPage(*m_pDevice, m_pSideTab) : nullptr;
    if (pLens == nullptr) {
      pLens = new QLabel(ShellText("IDS_PTZ_ELC", "PTZ Elc"), m_pSideTab);
      pLens->setObjectName("LensPage");
    }
    m_pSideTab->addTab(pLens, ShellText("IDS_PTZ_ELC_TAB", "PTZ Elc"));
  }
  m_pSideTab->setVisible(CameraCore::SideTabPagesOf(m_nModel) > 0);
  m_pPtzPanel->SetCruiseEditor([this](NCL::Ptz& ptz, int32_t nCruise) {
    if (CameraDialogs().fnCruiseEditor) {
      CameraDialogs().fnCruiseEditor(ptz, nCruise, this);
    } else if (m_pDevice != nullptr) {
      RunPlaceholderDialog("IDS_CRUISE", "Cruise", *m_pDevice, this);
    }
  });

  m_pGrid = new NvrShell::CLiveGridWidget(this);
  m_pGrid->SetDevice(m_pDevice);
  SetGridBackground();
  NvrShell::CLiveGridController& grid = m_pGrid->Controller();
  grid.SetFirstSnapshotNumber(1);
  grid.SetStartHook([](int32_t nCell, NCL::PreviewStartParams& stParams) {
    // The tree's last choice decides every start; the frame of a positioning drag is drawn on
    // the pictures.
    const bool bSubStream = stParams.nMediaType != 1;
    stParams.nMediaType = CameraCore::MediaTypeOf(bSubStream, CameraCore::PreviewStreamKind());
    stParams.nDrawMode = 2;
    stParams.pfnDraw = DrawPositionFrame;
    stParams.pDrawUser = &CellDrag(nCell);
    NVR_DEBUG_LOG << "mediaType  " << stParams.nMediaType;
  });
  grid.SetSubStreamQuery([this](int32_t nChannel) {
    return nChannel == m_nLastChannel && CameraCore::PreviewStreamKind() != CameraCore::eStreamKind::eMain;
  });
  grid.SetRecorder({[](NCL::Preview& preview) {
                      NvrStorage::StorageManager::Instance().StartRecord(&preview);
                      return true;
                    },
                    [](NCL::Preview& preview) { NvrStorage::StorageManager::Instance().StopRecord(&preview); }});
  m_pGrid->SetSnapshotPathMaker([this](int32_t nChannel) { return NvrShell::SnapshotPathFor(m_pDevice, nChannel); });
  m_pGrid->SetButtonPrompts([](int nId) {
    const char* pszKey = CameraCore::ButtonPromptKey(nId);
    return pszKey != nullptr ? ShellText(pszKey, pszKey) : QString();
  });
  ShowCellButtonImages();
  m_pGrid->SetDoubleClickHook([this](int32_t nCell) {
    m_pGrid->SelectCell(nCell);
    ToggleFullScreen();
  });
  m_pGrid->SetPlayerMouseHook(
      [this](int32_t nCell, QWidget* pPlayer, QMouseEvent* pEvent) { return PlayerMouse(nCell, pPlayer, pEvent); });
  m_pGrid->SetArrangeHook([this](NvrShell::tagGridArrangement& stGrid) {
    if (!m_bFullScreen) return;
    const int cx = m_pGrid->width();
    const int cy = m_pGrid->height();
    const int32_t nCell = stGrid.nSelected;
    stGrid.aCells[nCell] = CameraCore::FitFullScreen(
        cx, cy, CameraCore::ScreenAspectClass(cx, cy),
        CameraCore::StreamAspectClassOf(CameraCore::PreviewStreamKind(), m_nLastChannel));
    // The cell keeps the strip of its hidden tool bar below its picture (one line of 15 pixels,
    // two with the help line): the strip goes past the screen's edge and the picture fills the
    // fitted rectangle.
    stGrid.aCells[nCell].nHeight += m_pGrid->Cell(nCell)->PromptLine()->isHidden() ? 15 : 30;
    NVR_DEBUG_LOG << "full screen " << cx << "x" << cy << ": picture at " << stGrid.aCells[nCell].x << ","
                  << stGrid.aCells[nCell].y << " " << stGrid.aCells[nCell].nWidth << "x" << stGrid.aCells[nCell].nHeight;
  });
  m_pGrid->SetCellButtonFilter([this](int32_t nCell, int nId) {
    // Sound stays as it is while a playback view or a talk-back runs.
    if (nId == 1104) {
      if (m_pDevice != nullptr && m_pDevice->IsTalking()) return true;
      if (m_pGrid->Controller().Cell(nCell).bSound) m_mute.UserSwitchedOff(nCell);
    }
    if ((nId == 1105 || nId == 1106) && !StorageReadyFor(nCell, nId)) {
      m_pGrid->RefreshCells();
      return true;
    }
    if (nId == 1107) {
      m_retry.Forget(nCell);
      // The player's drawing resources of ports that no longer play are freed with the stop.
      QTimer::singleShot(0, this, [] { ReleasePlayerDrawing(); });
    }
    return false;
  });
  connect(m_pGrid, &NvrShell::CLiveGridWidget::ChannelsChanged, this, &CCameraMainView::MarkChannels);
  connect(m_pGrid, &NvrShell::CLiveGridWidget::SelectionChanged, this, [this](int nCell) {
    if (m_pDevice == nullptr) return;
    m_pPtzPanel->SetPtz(m_pGrid->Controller().SelectedPtz(*m_pDevice), m_pGrid->Controller().Cell(nCell).nChannel);
  });
  connect(m_pGrid, &NvrShell::CLiveGridWidget::Notice, this, [this](int, const QString& strText) { ShowMessage(strText); });
  connect(m_pGrid, &NvrShell::CLiveGridWidget::SnapshotTaken, this, [this](int, const QString& strPath) {
    m_fnMessage(ShellText("IDS_PROMPT", "Prompt"), strPath);
  });

  m_pRetryTimer = new QTimer(this);
  m_pRetryTimer->setInterval(1000);
  connect(m_pRetryTimer, &QTimer::timeout, this, [this] { RetryStarts(NowMs()); });
  // The full-screen grid is a window of this view's for the hook.
  m_pGrid->setProperty("kestoHookView", QVariant::fromValue(reinterpret_cast<quintptr>(this)));
  KestoHook_Install(reinterpret_cast<uintptr_t>(this));
  NVR_DEBUG_LOG << "\r\nCDevMainDlg::OnInitDialog()";
  FillChannelTree();
  if (m_pDevice != nullptr) NvrStorage::StorageManager::Instance().Start(m_pDevice);
  if (m_bAutoOpenAll) QTimer::singleShot(0, this, &CCameraMainView::OpenAll);
}

CCameraMainView::~CCameraMainView() {
  // The store's monitor posts nothing to the view from here on.
  m_pStoreSink.reset();
  // The windows opened over the view (playback, configuration) hold the device's sessions: they
  // go before the store stops and the device logs out.
  for (QDialog* pDialog : findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly)) delete pDialog;
  UninstallViewHook();
  if (m_bFullScreen) LeaveFullScreen();
  NvrStorage::StorageManager::Instance().Stop();
  m_pStatusBar->Stop();
  m_pGrid->CloseAllChannels();
  ReleasePlayerDrawing();
  NVR_DEBUG_LOG << "\r\nCDevMainDlg::OnDestroy()";
  NvrShell::DeviceManager::Instance().LogoutDevice(m_nDeviceId);
}

void CCameraMainView::BuildToolBar() {
  m_pToolBar = new QWidget(this);
  m_pToolBar->setObjectName("ToolBar");
  m_pTabHook = new NvrShell::CDialogTabHook(m_pToolBar);
  const int32_t nVoice = m_pDevice != nullptr ? m_pDevice->GetVoiceTalkFlag() : 0;
  // The buttons lie side by side, each as wide as the skin's button or wider where the session's
  // caption needs more room.
  int x = 0;
  for (const CameraCore::tagToolButton& b : CameraCore::ToolBarButtons(nVoice, m_bHasStorage)) {
    auto* pButton = new QPushButton(b.nId == 1004 ? QString("\u25A6") : ShellText(ToolTextKey(b.nId), ToolTextKey(b.nId) + 4),
                                    m_pToolBar);
    pButton->setObjectName(QString("Tool%1").arg(b.nId));
    int nWidth = b.nWidth;
    pButton->setProperty("toolId", b.nId);
    if (b.nId == 1001) pButton->setCheckable(true);
    const int32_t nId = b.nId;
    pButton->setIconSize(QSize(kSkinImageWidth, kSkinImageWidth));
    const auto showImages = [pButton, nId](bool bPressed) {
      pButton->setIcon(SkinButtonIcon(CameraCore::ToolButtonImages(nId, pButton->isChecked()), bPressed));
    };
    showImages(false);
    // The layout button is its picture alone when the skin has one; every text is also the tip,
    // as a long one may be cut by the picture beside it.
    pButton->setToolTip(nId == 1004 ? ShellText("IDS_LAYOUT", "Layout") : pButton->text());
    if (nId == 1004 && !pButton->icon().isNull()) pButton->setText(QString());
    if (nId != 1004 && !pButton->icon().isNull()) {
      // Beside its picture the caption wraps onto two lines in a label over the button instead of
      // being cut; the button widens where a word or the two lines of the session's caption need
      // more room than the skin's button gives.
      auto* pText = new QLabel(pButton->text(), pButton);
      pText->setObjectName("ToolText");
      pText->setWordWrap(true);
      pText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      pText->setAttribute(Qt::WA_TransparentForMouseEvents);
      pButton->setText(QString());
      // The button's picture at its left; the rule names the button's class, so that the label
      // over it takes no padding of its own.
      pButton->setStyleSheet("QPushButton { text-align: left; padding-left: 4px; }");
      const int nText = ToolTextWidth(*pText, b.nWidth - kToolTextLeft - kToolTextRightGap);
      nWidth = std::max(nWidth, kToolTextLeft + nText + kToolTextRightGap);
      pText->setGeometry(kToolTextLeft, 1, nText, kToolTextHeight);
    } else if (nId != 1004) {
      // Without a picture the button shows its caption itself, as wide as the style asks for it.
      nWidth = std::max(nWidth, pButton->sizeHint().width());
    }
    pButton->setGeometry(x, 3, nWidth, 34);
    x += nWidth;
    connect(pButton, &QPushButton::pressed, pButton, [showImages] { showImages(true); });
    connect(pButton, &QPushButton::released, pButton, [showImages] { showImages(false); });
    // The talk button's pictures follow the talk.
    connect(pButton, &QPushButton::toggled, pButton, [showImages] { showImages(false); });
    connect(pButton, &QPushButton::clicked, this, [this, nId] {
      if (nId == 1001) {
        ToggleTalk();
      } else if (nId == 1004) {
        // The layout button steps through the grid's layouts.
        OnLayoutChange(m_nLayoutCode % 5 + 1);
      } else {
        RunDialog(nId);
      }
    });
    m_vecToolButtons.push_back(pButton);
  }
  // The logo, created hidden as the tool bar's; it keeps its place at the bar's right end.
  m_pLogo = new QLabel(m_pToolBar);
  m_pLogo->setObjectName("Logo");
  m_pLogo->setPixmap(LoadSkinBitmap("IDB_LOGO"));
  m_pLogo->hide();
}

QPushButton* CCameraMainView::ToolButton(int32_t nId) const {
  for (QPushButton* pButton : m_vecToolButtons) {
    if (pButton->property("toolId").toInt() == nId) return pButton;
  }
  return nullptr;
}

void CCameraMainView::RunDialog(int32_t nButton) {
  if (m_pDevice == nullptr) return;
  tagCameraDialogs& dialogs = CameraDialogs();
  switch (nButton) {
    case 1000:
      if (dialogs.fnConfiguration) {
        dialogs.fnConfiguration(*m_pDevice, this);
      } else {
        RunPlaceholderDialog("IDS_DEVPARAMDLG", "Remote configuration", *m_pDevice, this);
      }
      break;
    case 1002:
      if (dialogs.fnFileManagement) {
        dialogs.fnFileManagement(*m_pDevice, this);
      } else {
        RunPlaceholderDialog("IDS_PLAYBACKDLG", "File management", *m_pDevice, this);
      }
      break;
    case 3000:
      if (dialogs.fnRemotePlayback) {
        const QList<QDialog*> listBefore = findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly);
        if (dialogs.fnRemotePlayback(*m_pDevice, this) == 1) {
          // A window made by this click is the new playback view; one shown again is known.
          QObject* pView = nullptr;
          for (QDialog* pDialog : findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!listBefore.contains(pDialog)) pView = pDialog;
          }
          OnPlaybackViewOpened(1, pView);
        }
      } else {
        RunPlaceholderDialog("IDS_REMOTEPLAYBACKDLG", "Remote playback", *m_pDevice, this);
      }
      break;
    case 1010: OnLocalSettings(); break;
    case 7118:
      if (!CameraCore::DeviceHasStorage()) {
        m_fnMessage(ShellText("IDS_ERROR", "Error"), ShellText("IDS_NO_STORAGE", "The camera has no storage."));
        return;
      }
      if (!NvrCommon::UserRights::Instance().HasRight(kRecordControlRight, 0, false)) {
        ShowMessage(ShellText("IDS_NORIGHT", "You have no right to do this."));
        return;
      }
      if (dialogs.fnRecordControl) {
        dialogs.fnRecordControl(*m_pDevice, this);
      } else {
        RunPlaceholderDialog("IDS_REMOTE_CONTROL", "Record control", *m_pDevice, this);
      }
      break;
    default: break;
  }
}

void CCameraMainView::OnDiskFull(int wParam) { m_pStatusBar->Controller()->ShowLocalAlarm(wParam); }

int CCameraMainView::OnLocalSettings() {
  if (m_pDevice == nullptr) return 0;
  tagCameraDialogs& dialogs = CameraDialogs();
  return dialogs.fnLocalSettings ? dialogs.fnLocalSettings(*m_pDevice, this)
                                 : RunPlaceholderDialog("IDS_LOCALSTORAGE", "Local settings", *m_pDevice, this);
}

bool CCameraMainView::StorageReadyFor(int32_t nCell, int nId) {
  const NvrShell::CLiveGridController& grid = m_pGrid->Controller();
  // Stopping a recording needs no folder.
  if (!grid.IsPreviewing(nCell) || (nId == 1105 && grid.Cell(nCell).bRecording)) return true;
  NvrStorage::StorageManager& store = NvrStorage::StorageManager::Instance();
  if (store.GetCurrentDisk().empty() && OnLocalSettings() != 1) return false;
  // Too little room is told, and the recording or snapshot goes on all the same.
  if (!store.CanStore()) {
    m_fnMessage(ShellText("IDS_WARNING", "Warning"),
                nId == 1105 ? ShellText("IDS_NOTENOUGHTORECORD", "There is not enough disk space to record.")
                            : ShellText("IDS_NOTENOUGHTOCAPIMAGE", "There is not enough disk space for a snapshot."));
  }
  return true;
}

int CCameraMainView::OnPlaybackOpened(int wParam, int lParam) { return m_pGrid->OnPlaybackOpened(wParam, lParam); }

void CCameraMainView::OnPlaybackViewOpened(int wParam, QObject* pView) {
  if (wParam != 1) return;
  // A window that sent 1154 itself already silenced the cells: the grid finds none to mute.
  OnPlaybackOpened(wParam, 0);
  // The live sound button works again once the playback view is gone (nothing else clears the
  // mark of a remote playback view).
  if (pView != nullptr && pView != m_pPlaybackView) {
    m_pPlaybackView = pView;
    connect(pView, &QObject::destroyed, this, [] { NvrCommon::SetPlaybackActive(false); });
  }
}

void CCameraMainView::FillChannelTree() {
  m_pTree->clear();
  m_pDeviceItem = nullptr;
  if (m_pDevice == nullptr) return;
  const int32_t nCount = m_pDevice->GetChannelCount();
  m_nLayoutCode = NvrShell::LayoutCodeForChannelCount(nCount);
  m_pGrid->SetLayoutCode(m_nLayoutCode);
  m_pStatusBar->SetDevice(m_pDevice);
  const std::string strDevice = m_pDevice->GetName().empty() ? m_pDevice->GetAddress() : m_pDevice->GetName();
  m_pDeviceItem = new QTreeWidgetItem(m_pTree, QStringList(QString::fromStdString(strDevice)));
  m_aIcons = TreeIcons(*style());
  m_pDeviceItem->setIcon(0, m_aIcons[0]);
  SetTreeTexts();
  m_pTree->expandItem(m_pDeviceItem);
  const bool bSingle = nCount == 1;
  m_pOpenAll->setVisible(!bSingle);
  m_pCloseAll->setVisible(!bSingle);
  MarkChannels();
}

// The channel and sub-stream items from the device's names: made at the first call, their texts
// renewed at the later ones (the items stay, with their data).
void CCameraMainView::SetTreeTexts() {
  if (m_pDeviceItem == nullptr) return;
  std::vector<std::string> vecNames;
  for (int32_t i = 0; i < m_pDevice->GetChannelCount(); ++i) vecNames.push_back(m_pDevice->GetChannel(i)->GetName());
  const CameraCore::tagTreeTexts stTexts{ShellText("IDS_CHANNEL", "Channel").toStdString(),
                                         ShellText("IDS_SUBS", "SubStream").toStdString(),
                                         ShellText("IDS_HDNET", "HD").toStdString()};
  const std::vector<CameraCore::tagTreeItem> vecItems = CameraCore::ChannelTreeItems(m_nModel, vecNames, stTexts);
  for (std::size_t i = 0; i < vecItems.size(); ++i) {
    const CameraCore::tagTreeItem& stItem = vecItems[i];
    QTreeWidgetItem* pItem = static_cast<int>(i) < m_pDeviceItem->childCount() ? m_pDeviceItem->child(static_cast<int>(i))
                                                                              : new QTreeWidgetItem(m_pDeviceItem);
    pItem->setText(0, QString::fromStdString(stItem.strText));
    pItem->setToolTip(0, pItem->text(0));
    pItem->setData(0, kItemDataRole, stItem.nData);
    pItem->setData(0, kChannelRole, stItem.nChannel);
  }
  // The tree widens for its names.
  LayOut();
}

void CCameraMainView::MarkChannels() {
  if (m_pDeviceItem == nullptr) return;
  for (int i = 0; i < m_pDeviceItem->childCount(); ++i) {
    QTreeWidgetItem* pItem = m_pDeviceItem->child(i);
    const int32_t nChannel = pItem->data(0, kChannelRole).toInt();
    const int32_t nData = pItem->data(0, kItemDataRole).toInt();
    // The stream kind a shown channel has: the tree's choice for the channel last opened from
    // the tree, the main stream for the others.
    const CameraCore::eStreamKind eKind =
        nChannel == m_nLastChannel ? CameraCore::PreviewStreamKind() : CameraCore::eStreamKind::eMain;
    const CameraCore::eStreamKind eItemKind = nData == 0    ? CameraCore::eStreamKind::eMain
                                              : nData < 16 ? CameraCore::eStreamKind::eCifSub
                                                           : CameraCore::eStreamKind::eHighDefinitionSub;
    const bool bShown = m_pGrid->Controller().CellOfChannel(nChannel) >= 0 && eKind == eItemKind;
    pItem->setIcon(0, m_aIcons[bShown ? 2 : 1]);
    pItem->setData(0, Qt::UserRole + 2, bShown);
  }
}

void CCameraMainView::ShowMessage(const QString& strText) { m_fnMessage(ShellText("IDS_PROMPT", "Prompt"), strText); }

void CCameraMainView::OpenTreeItem(QTreeWidgetItem* pItem) {
  if (pItem == nullptr || pItem->parent() != m_pDeviceItem || m_pDevice == nullptr) return;
  if (!NvrCommon::IsDeviceOnline()) return;
  const int32_t nData = pItem->data(0, kItemDataRole).toInt();
  const std::optional<CameraCore::tagTreeChoice> choice =
      CameraCore::TreeItemChoice(m_nModel, nData, m_pDeviceItem->indexOfChild(pItem), m_pDevice->GetChannelCount());
  if (!choice) {
    NVR_DEBUG_LOG << "tree item data " << nData << " names no channel of the device";
    return;
  }
  if (!NvrCommon::UserRights::Instance().HasRight(kLiveViewRight, static_cast<uint32_t>(choice->nChannel), false)) {
    ShowMessage(ShellText("IDS_NORIGHT", "You have no right to do this."));
    return;
  }
  if (choice->eKind) CameraCore::SetPreviewStreamKind(*choice->eKind);
  // The selected cell shows the new choice: a running stream there is stopped first. A channel
  // that another cell shows stays there: the user closes it first.
  const int32_t nSelected = m_pGrid->Controller().Selected();
  if (m_pGrid->Controller().IsPreviewing(nSelected)) m_pGrid->CellButton(nSelected, 1107);
  const int32_t nShownIn = m_pGrid->Controller().CellOfChannel(choice->nChannel);
  if (nShownIn >= 0 && m_pGrid->Controller().IsPreviewing(nShownIn)) {
    ShowMessage(ShellText("IDS_CHOPENEDTOCLOSE", "The channel is open: close it first."));
    ShowMessage(ShellText("IDS_OPERFAILED", "The operation failed."));
    MarkChannels();
    return;
  }
  m_nLastChannel = choice->nChannel;
  if (!m_pGrid->OpenChannel(choice->nChannel)) {
    ShowMessage(ShellText("IDS_OPERFAILED", "The operation failed."));
  }
  MarkChannels();
}

void CCameraMainView::OpenAll() {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  m_pGrid->OpenAllChannels();
  QGuiApplication::restoreOverrideCursor();
  MarkChannels();
}

void CCameraMainView::CloseAll() {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  m_pGrid->CloseAllChannels();
  // As with a cell's close button: the player's drawing resources of the stopped ports go.
  ReleasePlayerDrawing();
  QGuiApplication::restoreOverrideCursor();
  MarkChannels();
}

void CCameraMainView::OnLayoutChange(int32_t nCode) {
  if (nCode == 0) {
    ToggleFullScreen();
    return;
  }
  if (nCode < 1 || nCode > 5) {
    NVR_DEBUG_LOG << "bad layout type " << nCode << ": ignored";
    return;
  }
  if (nCode == m_nLayoutCode) return;
  m_nLayoutCode = nCode;
  m_pGrid->SetLayoutCode(nCode);
}

void CCameraMainView::ToggleFullScreen() {
  NvrShell::CLiveGridController& grid = m_pGrid->Controller();
  m_bFullScreen = !m_bFullScreen;
  if (grid.IsMaximized() != m_bFullScreen) grid.ToggleMaximized();
  // The picture alone in full screen: the cells' tool bars go, and come back after it.
  ShowCellToolBars(!m_bFullScreen);
  SetGridBackground();
  if (m_bFullScreen) {
    // The grid leaves the view and covers the screen.
    m_pGrid->setParent(nullptr);
    m_pGrid->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    if (QScreen* pScreen = screen()) m_pGrid->setGeometry(pScreen->geometry());
    m_pGrid->showFullScreen();
  } else {
    m_pGrid->hide();
    m_pGrid->setParent(this);
    m_pGrid->setWindowFlags(Qt::Widget);
    m_pGrid->show();
    LayOut();
    update();
  }
  m_pGrid->Rearrange();
}

void CCameraMainView::ShowCellButtonImages() {
  // The same pictures for every cell: cut once from the strip. The sound and record buttons are
  // checkable; they show their on pictures while checked.
  std::array<QIcon, 8> aIcons;
  for (int32_t nId = 1100; nId <= 1107; ++nId) {
    aIcons[static_cast<std::size_t>(nId - 1100)] =
        SkinButtonIcon(CameraCore::CellButtonImages(nId), false, CameraCore::CellButtonImages(nId, true));
  }
  for (int32_t k = 0; k < NvrShell::kCellCount; ++k) {
    for (int32_t nId = 1100; nId <= 1107; ++nId) {
      QToolButton* pButton = m_pGrid->Cell(k)->Button(nId);
      if (pButton == nullptr) continue;
      // The button's own name (read out for it, shown where it has no picture) is its help text
      // in the session's language, as its tool tip is.
      if (const char* pszKey = CameraCore::ButtonPromptKey(nId)) pButton->setText(ShellText(pszKey, pszKey));
      const QIcon& icon = aIcons[static_cast<std::size_t>(nId - 1100)];
      if (icon.isNull()) continue;
      pButton->setIcon(icon);
      pButton->setIconSize(kCellButtonSize);
      pButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
  }
}

void CCameraMainView::ShowCellToolBars(bool bShow) {
  for (int32_t k = 0; k < NvrShell::kCellCount; ++k) {
    NvrShell::CLiveCellWidget* pCell = m_pGrid->Cell(k);
    for (QLabel* pLine : pCell->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
      // The second line is there only with the buttons' help texts.
      pLine->setVisible(bShow && (pLine != pCell->PromptLine() || m_pGrid->ButtonPrompts()));
    }
    for (int nId = 1100; nId <= 1107; ++nId) {
      if (QWidget* pButton = pCell->Button(nId)) pButton->setVisible(bShow);
    }
  }
}

void CCameraMainView::SetGridBackground() {
  QPalette palette = m_pGrid->palette();
  palette.setColor(QPalette::Window, m_bFullScreen ? QColor(Qt::black) : QColor(230, 230, 230));
  m_pGrid->setPalette(palette);
}

void CCameraMainView::LeaveFullScreen() {
  if (m_bFullScreen) ToggleFullScreen();
}

void CCameraMainView::OnOutsideKey(int32_t nMessage, uint32_t dwLParam) {
  if (nMessage == 2035 && dwLParam == kToggleKeyLParam) ToggleFullScreen();
  if (nMessage == 2036 && dwLParam == kLeaveKeyLParam) LeaveFullScreen();
}

void CCameraMainView::SendTalkState(int wParam) {
  // Message 1170 to the playback windows open over the view, synchronously: their sound is off
  // before the talk-back starts.
  for (QDialog* pDialog : findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (pDialog->metaObject()->indexOfMethod("OnTalkStateChanged(int)") >= 0) {
      QMetaObject::invokeMethod(pDialog, "OnTalkStateChanged", Qt::DirectConnection, Q_ARG(int, wParam));
    }
  }
}

void CCameraMainView::ToggleTalk() {
  QPushButton* pTalk = ToolButton(1001);
  if (m_pDevice == nullptr || pTalk == nullptr) return;
  if (!NvrCommon::UserRights::Instance().HasRight(kTalkRight, 0, false)) {
    pTalk->setChecked(m_pDevice->IsTalking());
    ShowMessage(ShellText("IDS_NORIGHT", "You have no right to do this."));
    return;
  }
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  NvrShell::CLiveGridController& grid = m_pGrid->Controller();
  if (m_pDevice->IsTalking()) {
    m_pDevice->StopTalk();
    SendTalkState(0);
    const int32_t nCell = m_mute.End();
    if (nCell >= 0) grid.SetSound(nCell, true);
  } else {
    std::vector<int32_t> vecSound;
    for (int32_t k = 0; k < NvrShell::kCellCount; ++k) {
      if (grid.Cell(k).bSound) vecSound.push_back(k);
    }
    for (int32_t nCell : m_mute.Start(vecSound)) grid.SetSound(nCell, false);
    SendTalkState(1);
    if (!m_pDevice->StartTalk()) {
      SendTalkState(0);
      // A talk that did not start gives the live sound back and says so.
      const int32_t nCell = m_mute.End();
      if (nCell >= 0) grid.SetSound(nCell, true);
      NVR_DEBUG_LOG << "talk-back did not start";
      QGuiApplication::restoreOverrideCursor();
      pTalk->setChecked(false);
      m_pGrid->RefreshCells();
      ShowMessage(ShellText("IDS_OPERFAILED", "The operation failed."));
      return;
    }
  }
  QGuiApplication::restoreOverrideCursor();
  pTalk->setChecked(m_pDevice->IsTalking());
  m_pGrid->RefreshCells();
}

bool CCameraMainView::PlayerMouse(int32_t nCell, QWidget* pPlayer, QMouseEvent* pEvent) {
  // The camera has no edge PTZ: the mouse in a picture is the positioning drag only.
  const QEvent::Type eType = pEvent->type();
  if (eType == QEvent::MouseButtonRelease && pEvent->button() == Qt::RightButton) {
    LeaveFullScreen();
    return true;
  }
  const NvrShell::CLiveGridController::tagCell& cell = m_pGrid->Controller().Cell(nCell);
  if (m_pDevice == nullptr || !m_pGrid->Controller().IsPreviewing(nCell) || !m_pDevice->IsPositioningCamera() ||
      !NvrCommon::IsDeviceOnline() ||
      !NvrCommon::UserRights::Instance().HasRight(kPtzRight, static_cast<uint32_t>(cell.nChannel), false) ||
      pPlayer->width() <= 50 || pPlayer->height() <= 50) {
    return true;
  }
  CameraCore::CPositionDrag& drag = CellDrag(nCell);
  const QPoint point = pEvent->position().toPoint();
  if (eType == QEvent::MouseButtonPress && pEvent->button() == Qt::LeftButton) {
    drag.SetViewSize(pPlayer->width(), pPlayer->height());
    drag.Press(point.x(), point.y());
  } else if (eType == QEvent::MouseMove) {
    drag.Move(point.x(), point.y());
  } else if (eType == QEvent::MouseButtonRelease && pEvent->button() == Qt::LeftButton) {
    const std::optional<CameraCore::tagRect> rect = drag.Release();
    if (rect) PositionByRectangle(nCell, pPlayer->width(), pPlayer->height(), *rect);
  }
  return true;
}

void CCameraMainView::PositionByRectangle(int32_t /*nCell*/, int32_t nPlayerWidth, int32_t nPlayerHeight,
                                          const CameraCore::tagRect& stRect) {
  CameraCore::ElcSensorBlock stBlock{};
  if (!CameraCore::ReadElcSensorBlock(stBlock)) {
    NVR_DEBUG_LOG << "click-to-position: the lens block could not be read";
    return;
  }
  const std::optional<CameraCore::tagPositionResult> result =
      CameraCore::ComputePosition(stBlock, nPlayerWidth, nPlayerHeight, stRect);
  if (!result) return;
  for (const CameraCore::tagPositionMessage& stMessage : result->vecTurn) {
    m_pPtzPanel->OnActionPress(stMessage.nMessage == 1177 ? 8000 : 8001, stMessage.nValue);
  }
  if (result->zoom) {
    // The zoom follows once the dome turned, from a timer instead of a pause of the window.
    const int32_t nValue = result->zoom->nValue;
    QTimer::singleShot(kPositionPauseMs, m_pPtzPanel, [pPanel = m_pPtzPanel, nValue] { pPanel->OnActionPress(8002, nValue); });
  }
}

void CCameraMainView::OnReconnectStart() {
  NvrCommon::SetDeviceOnline(false);
  m_pPtzPanel->setEnabled(false);
}

void CCameraMainView::OnReconnected() {
  NvrCommon::SetDeviceOnline(true);
  m_pPtzPanel->setEnabled(m_pPtzPanel->Panel().GetPtz() != nullptr);
  m_pStatusBar->AlarmLabel()->setText(QString::fromStdString(m_pStatusBar->Controller()->RefreshAlarmLine(1).strText));
  const std::set<int32_t> setFailed = m_pGrid->Controller().RestartAll();
  m_pGrid->RefreshCells();
  m_retry.Failed(std::vector<int32_t>(setFailed.begin(), setFailed.end()), NowMs());
  if (m_retry.IsPending()) m_pRetryTimer->start();
  // An open configuration dialog shows the camera as it is now, not the blocks of before the
  // loss: it returns to its first group with the blocks read again.
  if (m_pDevice != nullptr && CameraDialogs().fnReloadConfiguration) CameraDialogs().fnReloadConfiguration(*m_pDevice, this);
  if (m_pDevice != nullptr && m_pDeviceItem != nullptr) {
    m_pDevice->RefreshInfo();
    m_pDeviceItem->setText(0, QString::fromStdString(m_pDevice->GetName().empty() ? m_pDevice->GetAddress()
                                                                                  : m_pDevice->GetName()));
  }
}

int64_t CCameraMainView::NowMs() {
  static QElapsedTimer* pClock = [] {
    auto* p = new QElapsedTimer();
    p->start();
    return p;
  }();
  return pClock->elapsed();
}

void CCameraMainView::RetryStarts(int64_t nNowMs) {
  if (!m_retry.Due(nNowMs).empty()) {
    const std::set<int32_t> setFailed = m_pGrid->Controller().StartStopped();
    m_retry.Failed(std::vector<int32_t>(setFailed.begin(), setFailed.end()), nNowMs);
    m_pGrid->RefreshCells();
    MarkChannels();
  }
  if (!m_retry.IsPending()) m_pRetryTimer->stop();
}

void CCameraMainView::OnChannelNameChanged(int32_t nChannel, const std::string& strName) {
  if (m_pDevice == nullptr || nChannel < 0 || nChannel >= m_pDevice->GetChannelCount() || nChannel >= 16) return;
  m_pDevice->GetChannel(nChannel)->SetName(strName);
  SetTreeTexts();
}

void CCameraMainView::OnDeviceNameChanged(const std::string& strName) {
  if (m_pDevice == nullptr || m_pDeviceItem == nullptr) return;
  m_pDevice->SetName(strName);
  m_pDeviceItem->setText(0, QString::fromStdString(m_pDevice->GetName().empty() ? m_pDevice->GetAddress()
                                                                                : m_pDevice->GetName()));
}

void CCameraMainView::Blink() { m_pStatusBar->Blink(); }
QLabel* CCameraMainView::AlarmLabel() const { return m_pStatusBar->AlarmLabel(); }
NvrShell::CStatusBarController* CCameraMainView::Status() const { return m_pStatusBar->Controller(); }

int CCameraMainView::TreeWidth(int nNarrowest) const {
  m_pTree->resizeColumnToContents(0);
  const int nNeeded = m_pTree->header()->sectionSize(0) + 2 * m_pTree->frameWidth() + 2;
  return std::clamp(nNeeded, nNarrowest, std::max(nNarrowest, width() / 5));
}

void CCameraMainView::LayOut() {
  const int W = width();
  const int H = height();
  m_pToolBar->setGeometry(0, 0, W, kToolBarHeight);
  const QSize logo = m_pLogo->pixmap().size();
  m_pLogo->setGeometry(W - logo.width() - 3, (kToolBarHeight - logo.height()) / 2, logo.width(), logo.height());
  m_pStatusBar->setGeometry(0, kToolBarHeight, W, kStatusBarHeight);
  const bool bTab = m_pSideTab->isVisibleTo(this);
  const int nTree = TreeWidth(bTab ? 120 : 180);
  const int nButtons = m_pOpenAll->isVisibleTo(this) ? 30 : 0;
  m_pTree->setGeometry(0, kTop, nTree, H - kTop - 1 - nButtons);
  if (nButtons != 0) {
    const int nButtonWidth = (nTree - 9) / 2;
    m_pOpenAll->setGeometry(3, H - nButtons + 2, nButtonWidth, 24);
    m_pCloseAll->setGeometry(nButtonWidth + 6, H - nButtons + 2, nButtonWidth, 24);
  }
  if (bTab) m_pSideTab->setGeometry(W - kSideTabWidth, kTop, kSideTabWidth, H - kTop - 1);
  if (!m_bFullScreen) {
    m_pGrid->setGeometry(nTree + 1, kTop, W - nTree - (bTab ? kSideTabWidth : 1) - 1, H - kTop - 1);
  }
}

bool CCameraMainView::event(QEvent* pEvent) {
  if (pEvent->type() == KestoHook::kMessageEventType) {
    const auto* pMessage = static_cast<const KestoHook::HookMessageEvent*>(pEvent);
    OnOutsideKey(pMessage->Message(), pMessage->LParam());
    return true;
  }
  return QWidget::event(pEvent);
}

void CCameraMainView::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  LayOut();
}

}  // namespace CameraShell
