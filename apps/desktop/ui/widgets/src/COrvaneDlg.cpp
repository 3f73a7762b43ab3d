#include "COrvaneDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>

#include "BitmapFiles.h"
#include "CScreenItem.h"
#include "CShellObserver.h"
#include "CTipDlg.h"
#include "OrvaneLog.h"
#include "ShellIds.h"
#include "ShellPaths.h"
#include "Veilguard.h"
#include "WindowKit.h"

namespace OrvaneUi {

namespace {

const QColor kBackground(28, 69, 108);

QRect PrimaryDesktop() {
  const QScreen* pScreen = QGuiApplication::primaryScreen();
  return pScreen != nullptr ? pScreen->geometry() : QRect(0, 0, 1024, 768);
}

eScreenClass ClassOfScreen() {
  const QRect rect = PrimaryDesktop();
  return CBarLayout::ClassOf(rect.width(), rect.height());
}

QIcon ProgramIcon() {
  QImage image = WindowKit::LoadBitmap(BmpPath("4_1.bmp"));
  if (image.isNull()) {
    image = QImage(32, 32, QImage::Format_RGB32);
    image.fill(kBackground);
  }
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace

COrvaneDlg::COrvaneDlg(Orvane::COrvaneCore& core, ShellState& state, const ITextSource& texts,
                       IDialogFactory& dialogs, CShellObserver* pObserver, Options stOptions)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      m_core(core),
      m_state(state),
      m_texts(texts),
      m_dialogs(dialogs),
      m_pObserver(pObserver),
      m_stOptions(std::move(stOptions)),
      m_pMessages(new WindowKit::CMessageTarget(this)),
      m_timers(this, [this](uint32_t nTimer) {
        if (nTimer == kTimerPromptCountdown) OnPromptTick();
      }) {
  setWindowTitle(QString::fromStdString(texts.Text("IDS_SYSTEM_NAME")));
  setWindowIcon(ProgramIcon());
  const QRect rectDesktop = Desktop();
  const eScreenClass eClass = m_stOptions.rectDesktop.isEmpty()
                                  ? ClassOfScreen()
                                  : CBarLayout::ClassOf(rectDesktop.width(), rectDesktop.height());
  m_pGrid = new CScreenWnd(CScreenWnd::Services{core, state, texts, *m_pMessages}, this);
  if (m_pObserver != nullptr) {
    for (int32_t i = 0; i < CGridModel::kWindows; ++i) m_pObserver->SetSurface(i, m_pGrid->Item(i)->SurfaceHandle());
  }
  m_pSplitBar = new CTimeDlg(
      this, eClass, rectDesktop.width(), texts,
      CTimeDlg::Host{m_pGrid, [this] { return m_pPanelController->UserCheck(false); },
                     [this] { FullScreenLayout(); }, [this] { NormalLayout(); },
                     [this] { return m_core.Recording().AnyDiskWriteFault(); }});
  m_pPanel = new CButtonControlDlg(this, eClass, rectDesktop.width());
  m_pStatusBar = new CStateDlg(this, eClass, rectDesktop.width(), texts);
  m_pPanelController = std::make_unique<CControlPanelController>(core, state, *this, dialogs, texts,
                                                                 m_stOptions.stPanel);
  m_pController = std::make_unique<CMainWindowController>(core, state, *this, dialogs, texts,
                                                          *m_pPanelController,
                                                          m_stOptions.stPanel.strProgramFolder);
  m_pPanel->SetController(m_pPanelController.get());
  m_pMessages->SetHandler([this](uint32_t nMessage, intptr_t wParam, intptr_t lParam) -> intptr_t {
    if (nMessage == WindowKit::kCommandMessage) {
      m_pController->OnCommand(static_cast<int32_t>(wParam));
      return 0;
    }
    return m_pController->OnMessage(nMessage, wParam, lParam);
  });
  setGeometry(rectDesktop);
}

COrvaneDlg::~COrvaneDlg() {
  ShutdownOnce();
  if (m_pObserver != nullptr) m_pObserver->Detach();
}

QRect COrvaneDlg::Desktop() const {
  return m_stOptions.rectDesktop.isEmpty() ? PrimaryDesktop() : m_stOptions.rectDesktop;
}

void COrvaneDlg::Initialise() {
  if (m_bInitialised) return;
  m_bInitialised = true;
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    m_pTray = new QSystemTrayIcon(ProgramIcon(), this);
    m_pTray->setToolTip(QString::fromStdString(m_texts.Text("IDS_SYSTEM_NAME")));
    connect(m_pTray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason eReason) {
      if (eReason == QSystemTrayIcon::DoubleClick) ToggleFromTray();
    });
    m_pTray->show();
  }
  m_pPanelController->Start();
  m_core.Initialise();
  // A device list that gave no list was moved aside by the core's start (and logged there): the
  // user is told once the window is up, since the program now runs without those devices.
  const Orvane::DeviceListLoad& stList = m_core.DeviceListAtStart();
  if (stList.IsDamaged()) {
    std::string strText;
    if (stList.eState == Orvane::DeviceListLoad::eFile::eSetAside) {
      strText = m_texts.Text("IDS_TIP_DEVICE_LIST_SET_ASIDE") + "\n\n" + stList.strAsidePath;
    } else {
      strText = m_texts.Text("IDS_TIP_DEVICE_LIST_UNREADABLE");
    }
    WindowKit::CMessageTarget::PostCall(this, [this, strText] { ShowMessage(strText); });
  }
  // The first-show prompt is wanted while the device list has devices.
  if (m_core.LoadedDevices() > 0) {
    m_nFirstShow = 0;
    m_nPromptCountdown = m_stOptions.nPromptSeconds;
  } else {
    m_nFirstShow = 1;
    m_nPromptCountdown = -1;
  }
}

void COrvaneDlg::ShowLayout() {
  const QRect rectDesktop = Desktop();
  const int W = rectDesktop.width();
  const int H = rectDesktop.height();
  if (m_bFullScreen) {
    m_pStatusBar->hide();
    m_pPanel->hide();
    m_pSplitBar->setGeometry(0, H - 24, W, 24);
    m_pGrid->setGeometry(2, 2, W - 4, H - 28);
  } else {
    m_pStatusBar->setGeometry(0, H - 24, W, 24);
    m_pPanel->setGeometry(0, H - 96, W, 72);
    m_pSplitBar->setGeometry(0, H - 120, W, 24);
    m_pGrid->setGeometry(2, 2, W - 4, H - 124);
    m_pStatusBar->show();
    m_pPanel->show();
  }
  m_pSplitBar->ShowScreenButtons(m_bFullScreen);
  m_pSplitBar->show();
  m_pGrid->show();
  m_pGrid->Relayout();
}

void COrvaneDlg::FullScreenLayout() {
  m_bFullScreen = true;
  ShowLayout();
}

void COrvaneDlg::NormalLayout() {
  m_bFullScreen = false;
  ShowLayout();
}

void COrvaneDlg::showEvent(QShowEvent* pEvent) {
  QWidget::showEvent(pEvent);
  setGeometry(Desktop());
  // Shown (also from the tray) in the normal layout, whatever it was hidden in: the control
  // panel with its exit and the split bar with its full-screen button are always reachable.
  m_bFullScreen = false;
  ShowLayout();
  if (m_nFirstShow != 0) return;
  bool bAnyDevice = false;
  for (int32_t i = 0; i < Orvane::kWindowCount && !bAnyDevice; ++i) bAnyDevice = m_core.Slots().Get(i).HasDevice();
  if (!bAnyDevice) {
    m_nFirstShow = 1;
    return;
  }
  m_pPrompt = new CPromptDlg(QString::fromStdString(m_texts.Text("IDS_TIP_ADD_IPC_NOW")),
                             QString::fromStdString(m_texts.Text("IDS_ADD_IPC")), 3, m_texts, this);
  m_pPrompt->setModal(false);
  m_pPrompt->show();
  m_timers.SetTimer(kTimerPromptCountdown, 1000);
  ++m_nFirstShow;
}

void COrvaneDlg::hideEvent(QHideEvent* pEvent) {
  QWidget::hideEvent(pEvent);
  m_pStatusBar->hide();
  m_pPanel->hide();
  m_pSplitBar->hide();
}

void COrvaneDlg::OnPromptTick() {
  if (m_nPromptCountdown <= 0) {
    HidePrompt();
    m_timers.KillTimer(kTimerPromptCountdown);
  }
  --m_nPromptCountdown;
}

void COrvaneDlg::HidePrompt() {
  if (m_pPrompt != nullptr) m_pPrompt->hide();
}

void COrvaneDlg::ShowFromWakeUp() {
  show();
  raise();
  activateWindow();
}

void COrvaneDlg::ToggleFromTray() {
  if (isVisible()) {
    m_pMessages->Send(kMsgHiddenToTray);
    hide();
  } else {
    m_pMessages->Send(kMsgShownFromTray);
    ShowFromWakeUp();
  }
}

void COrvaneDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBackground);
  // The part of the selection ring outside the grid (the grid stands at 2, 2).
  PaintSelectionRing(painter, m_pGrid->Model().FrameRect(), m_pGrid->pos());
}

void COrvaneDlg::keyPressEvent(QKeyEvent* pEvent) {
  // The keys go the way of the split bar's buttons (full screen asks for the user check while
  // the screen is locked, as its button does). Enter and Escape never close the main window.
  switch (pEvent->key()) {
    case Qt::Key_F11:
      m_pSplitBar->OnCommand(m_bFullScreen ? kBtnNormalScreen : kBtnFullScreen);
      break;
    case Qt::Key_Escape:
      // Full screen first, then the enlarged window.
      if (m_bFullScreen) {
        m_pSplitBar->OnCommand(kBtnNormalScreen);
      } else if (m_pGrid->Model().IsSingleWindow()) {
        m_pGrid->OnItemDoubleClick(m_pGrid->Model().Selected());
      }
      break;
    case Qt::Key_PageUp:
      m_pSplitBar->OnCommand(kBtnPreviousPage);
      break;
    case Qt::Key_PageDown:
      m_pSplitBar->OnCommand(kBtnNextPage);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      break;
    default:
      QWidget::keyPressEvent(pEvent);
      return;
  }
  pEvent->accept();
}

void COrvaneDlg::changeEvent(QEvent* pEvent) {
  QWidget::changeEvent(pEvent);
  if (pEvent->type() == QEvent::WindowStateChange && isMinimized()) {
    // Minimising goes to the tray instead.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    MinimiseToTray();
  }
}

void COrvaneDlg::ShutdownOnce() {
  if (m_bShutDown) return;
  m_bShutDown = true;
  if (m_pTray != nullptr) m_pTray->hide();
  m_core.Shutdown();
  m_pPanelController->Watchdog().Terminate();
  UninstallHook();
}

void COrvaneDlg::closeEvent(QCloseEvent* pEvent) {
  ShutdownOnce();
  pEvent->accept();
  QCoreApplication::quit();
}

void COrvaneDlg::ShowWindowTip(int32_t nWindow, bool bShow) {
  if (CScreenItem* pItem = m_pGrid->Item(nWindow)) bShow ? pItem->ShowTip() : pItem->HideTip();
}

void COrvaneDlg::SetWindowLinkStatus(int32_t nWindow, int32_t nLinkStatus) {
  if (CScreenItem* pItem = m_pGrid->Item(nWindow)) pItem->SetLinkStatus(nLinkStatus);
}

void COrvaneDlg::RefreshWindowPicture(int32_t nWindow) {
  if (CScreenItem* pItem = m_pGrid->Item(nWindow)) pItem->SetPicture(m_core.Engine().Picture(nWindow));
}

// IShellView.

void COrvaneDlg::SetSplit(int32_t nSplit) { m_pGrid->SetSplit(nSplit); }

int32_t COrvaneDlg::SelectedWindow() const { return m_pGrid->GetSelected(); }

bool COrvaneDlg::IsFloating(int32_t nWindow) const {
  const CScreenItem* pItem = m_pGrid->Item(nWindow);
  return pItem != nullptr && pItem->IsFloating();
}

void COrvaneDlg::ToggleFloat(int32_t nWindow) {
  if (CScreenItem* pItem = m_pGrid->Item(nWindow)) pItem->ToggleFloat();
}

bool COrvaneDlg::IsVideoOn(int32_t nWindow) const {
  const CScreenItem* pItem = m_pGrid->Item(nWindow);
  return pItem != nullptr && pItem->IsVideoOn();
}

void COrvaneDlg::SetWindowHasDevice(int32_t nWindow, bool bHasDevice) {
  if (CScreenItem* pItem = m_pGrid->Item(nWindow)) pItem->SetHasDevice(bHasDevice);
}

void COrvaneDlg::SetWindowVideoOn(int32_t nWindow, bool bVideoOn) {
  if (CScreenItem* pItem = m_pGrid->Item(nWindow)) pItem->SetVideoOn(bVideoOn);
}

void COrvaneDlg::HideWindowTip(int32_t nWindow) {
  if (CScreenItem* pItem = m_pGrid->Item(nWindow)) pItem->HideTip();
}

void COrvaneDlg::RepaintWindow(int32_t nWindow) {
  if (CScreenItem* pItem = m_pGrid->Item(nWindow)) pItem->update();
}

void COrvaneDlg::ShowTip(const std::string& strText) { m_pPanel->ShowTip(QString::fromStdString(strText)); }
void COrvaneDlg::ShowStandingTip(const std::string& strText) {
  m_pPanel->ShowTip(QString::fromStdString(strText), true);
}
void COrvaneDlg::EndStandingTip() { m_pPanel->EndStandingTip(); }

void COrvaneDlg::HideTip() { m_pPanel->HideTip(); }

void COrvaneDlg::FadeTipNow() { m_pPanel->FadeTipNow(); }

void COrvaneDlg::SetRecordButtons(bool bRecordingAll) { m_pPanel->SetRecordButtons(bRecordingAll); }

void COrvaneDlg::SetStatusRecordText(const std::string& strText) {
  m_pStatusBar->SetRecordText(QString::fromStdString(strText));
}

void COrvaneDlg::ShowPtzGroup(bool bShow) { m_pPanel->ShowPtzGroup(bShow); }

int32_t COrvaneDlg::AskPrompt(const std::string& strTitle, const std::string& strText, int32_t nKind) {
  CPromptDlg dialog(QString::fromStdString(strTitle), QString::fromStdString(strText), nKind, m_texts, nullptr);
  return dialog.exec() == 1 ? 1 : 0;
}

void COrvaneDlg::ShowMessage(const std::string& strText) {
  QMessageBox::information(this, QString::fromStdString(m_texts.Text("IDS_SYSTEM_NAME")),
                           QString::fromStdString(strText));
}

void COrvaneDlg::MinimiseToTray() {
  UninstallHook();
  m_pMessages->Send(kMsgHiddenToTray);
  hide();
}

void COrvaneDlg::CloseMainWindow() { close(); }

}  // namespace OrvaneUi
