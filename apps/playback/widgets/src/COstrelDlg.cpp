#include "COstrelDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPainter>
#include <QShortcut>
#include <QScreen>

#include "BitmapFiles.h"
#include "CMonthDateDlg.h"
#include "CQtPlayTicker.h"
#include "CFileEditDlg.h"
#include "CReplySnapshotUi.h"
#include "CReplyStateDlg.h"
#include "CReplyTimeDlg.h"
#include "CScreenWnd.h"
#include "CTimebar.h"
#include "CTipDlg.h"
#include "CVideoSurface.h"
#include "DeviceNames.h"
#include "WindowKit.h"

namespace OstrelUi {

namespace {

const QColor kBackground(28, 69, 108);

// The program's own texts (string resources, not the language table): 101, the system menu's
// About item, and the About box's name line.
constexpr const char* kAboutItemText = "&About Ostrel...";
constexpr const char* kAboutName = "Ostrel Version 1.0";
// Ostrel's tip window template.
constexpr int kTipTemplate = 132;

}  // namespace

COstrelDlg::COstrelDlg(Ostrel::IPlaybackPlayer& player, const std::string& strDataRoot,
                       const std::string& strProgramFolder, QWidget* pParent,
                       std::unique_ptr<Ostrel::IPlayTicker> pTicker)
    : QWidget(pParent),
      m_texts(strProgramFolder),
      m_strDataRoot(strDataRoot),
      m_strProgramFolder(strProgramFolder),
      m_pClockTicker(pTicker ? std::move(pTicker) : std::make_unique<CQtPlayTicker>()) {
  setWindowTitle("Ostrel");
  m_icon = QPixmap::fromImage(WindowKit::LoadBitmap(m_texts.Picture("ostrel_icon")));
  if (!m_icon.isNull()) setWindowIcon(QIcon(m_icon));
  const std::string strIndex = strDataRoot + "/config/db/record";
  m_pEngine = std::make_unique<Ostrel::CPlaybackEngine>(
      player, *this, strIndex, Ostrel::ReadDeviceNames(strDataRoot + "/config/DeviceInfo.xml"));
  m_pSnapshotUi = std::make_unique<CReplySnapshotUi>(this, strDataRoot, m_texts);
  m_pScreen = new CScreenWnd(this, &m_texts.Language(), strProgramFolder + "/config/bmp/background.bmp");
  m_pControlBar = new CReplyStateDlg(*this, *m_pEngine, m_texts);
  m_pTimeDlg = new CReplyTimeDlg(*m_pEngine, m_texts, this);
  m_pMonthDlg = new CMonthDateDlg(strIndex, m_texts, this);
  m_pClockTicker->OnTick([this] { m_pEngine->OnClockTimer(); });
  m_pScreen->OnSelect([this](int nItem) {
    if (m_pTip != nullptr && m_pTip->isVisible()) m_pTip->FadeNow();  // a click lets the tip fade at once
    SetSoundWindow(nItem);
  });
  // A playing window painted by the window system or under the mouse: the engine redraws the
  // pictures (while paused or stepping; a playing stream draws its own).
  m_pScreen->OnRefreshPictures([this] { m_pEngine->RefreshPictures(); });
  m_pTimeDlg->Bar().OnSeek([this](const Ostrel::BarTime& stTime) { SeekFromBar(stTime); });
  // Space pauses and plays wherever the focus is in the window (a check box of the channel list
  // would take it for a tick).
  auto* pSpace = new QShortcut(QKeySequence(Qt::Key_Space), this);
  pSpace->setContext(Qt::WindowShortcut);
  QObject::connect(pSpace, &QShortcut::activated, this, [this] { m_pControlBar->PlayOrPause(); });
  m_pMonthDlg->OnDayLoaded([this](const Ostrel::CalendarDate& stDay, const Ostrel::DaySpans& stSpans) {
    // A tip of the day before fades at once; the new day's own tip is shown below.
    if (m_pTip != nullptr && m_pTip->isVisible()) m_pTip->FadeNow();
    m_pEngine->StopAll();
    m_pEngine->SetDay(stDay);
    ResetForDay(stSpans);
    if (!stSpans.m_bDayFound) ShowTip("IDS_TIP_RECORD_FILE_NOT_FIND");
  });
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    m_pTray = new QSystemTrayIcon(windowIcon(), this);
    m_pTray->setToolTip(TrayTip());
    QObject::connect(m_pTray, &QSystemTrayIcon::activated, this,
                     [this](QSystemTrayIcon::ActivationReason eReason) {
                       if (eReason != QSystemTrayIcon::DoubleClick) return;
                       if (isVisible()) hide(); else ShowFromWakeUp();
                     });
    m_pTray->show();
  }
  m_pEngine->StartFeeder();
  m_pMonthDlg->SelectDay(m_pMonthDlg->Day());
  LayoutWithPanel();
}

// The notification icon's tip holds at most 127 characters.
QString COstrelDlg::TrayTip() const { return m_texts.Text("IDS_SYSTEM_RECORD_NAME").left(127); }

COstrelDlg::~COstrelDlg() {
  m_pClockTicker->Stop();
  m_pEngine->StopFeeder();
}

void COstrelDlg::Place(bool bPanel) {
  m_bPanel = bPanel;
  const int W = width();
  const int H = height();
  if (bPanel) {
    // The time dialog holds its legend line under the bar; the month dialog beside it is as high.
    const int nPanel = CReplyTimeDlg::kHeight;
    m_pTimeDlg->setGeometry(190, H - nPanel, W - 190, nPanel);
    m_pMonthDlg->setGeometry(0, H - nPanel, 190, nPanel);
    m_pTimeDlg->show();
    m_pMonthDlg->show();
    m_pScreen->setGeometry(2, 2, W - 4, H - nPanel - 28);
    m_pControlBar->setGeometry(0, H - nPanel - 24, W, 24);
  } else {
    m_pTimeDlg->hide();
    m_pMonthDlg->hide();
    m_pScreen->setGeometry(2, 2, W - 4, H - 28);
    m_pControlBar->setGeometry(0, H - 24, W, 24);
  }
  m_pControlBar->show();
  m_pScreen->Relayout();
}

void COstrelDlg::LayoutWithPanel() { Place(true); }
void COstrelDlg::LayoutWithoutPanel() { Place(false); }

void COstrelDlg::ResetForDay(const Ostrel::DaySpans& stSpans) {
  m_pEngine->ShowStopped();
  for (int nType = 1; nType <= 4; ++nType) m_pTimeDlg->Bar().SetSpans(nType, stSpans.m_arrByType[nType - 1]);
}

void COstrelDlg::ListenForWakeUp(Orvane::CWakeUpListener& listener) {
  // Datagrams of 1 to 1,023 bytes wake; the widget is touched on the UI thread only.
  listener.SetLongestDatagram(Orvane::CWakeUpListener::kMaxDatagram - 1);
  listener.SetCallBack([this](const char*, int) {
    QMetaObject::invokeMethod(this, [this] { ShowFromWakeUp(); }, Qt::QueuedConnection);
  });
}

void COstrelDlg::ShowFromWakeUp() {
  ++m_nWakeUps;
  if (isMinimized()) showNormal(); else show();
  raise();
  activateWindow();
}

void COstrelDlg::MinimiseWindow() {
  // With a notification area the window lives on there; without one (a bare X server) it is
  // minimised as usual, so that the task list or a wake-up still reaches it.
  if (m_pTray != nullptr) hide(); else showMinimized();
}

void COstrelDlg::SeekFromBar(const Ostrel::BarTime& stTime) {
  m_pEngine->SetClock(stTime, true);
  m_pEngine->SeekToClock();
}

QMenu& COstrelDlg::SystemMenu() {
  if (m_pSystemMenu == nullptr) {
    m_pSystemMenu = new QMenu(this);
    // An empty item text leaves the menu without the About item.
    const QString strAbout = QString::fromLatin1(kAboutItemText);
    if (!strAbout.isEmpty()) {
      m_pSystemMenu->addSeparator();
      QAction* pAbout = WindowKit::AddMenuCommand(m_pSystemMenu, kAboutCommand, strAbout);
      QObject::connect(pAbout, &QAction::triggered, this, [this] { OnSysCommand(kAboutCommand); });
    }
  }
  return *m_pSystemMenu;
}

void COstrelDlg::ShowSystemMenu(const QPoint& stGlobal) { SystemMenu().popup(stGlobal); }

void COstrelDlg::OnSysCommand(int nCommand) {
  if (nCommand < 16 || nCommand > 31) return;
  if (m_pAbout.isNull()) {
    // The About box: the icon, the program's name with its version, OK.
    m_pAbout = new QDialog(this);
    m_pAbout->setAttribute(Qt::WA_DeleteOnClose);
    m_pAbout->setWindowTitle(QString::fromLatin1(kAboutItemText).remove('&').remove("..."));
    auto* pIcon = new QLabel(m_pAbout);
    pIcon->setPixmap(m_icon);
    auto* pName = new QLabel(QString::fromLatin1(kAboutName), m_pAbout);
    pName->setObjectName("name");
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok, m_pAbout);
    QObject::connect(pButtons, &QDialogButtonBox::accepted, m_pAbout.data(), &QDialog::accept);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(pIcon);
    pRow->addSpacing(12);
    pRow->addWidget(pName, 1);
    auto* pLayout = new QVBoxLayout(m_pAbout);
    pLayout->addLayout(pRow);
    pLayout->addWidget(pButtons);
  }
  m_pAbout->show();
  m_pAbout->raise();
}

void COstrelDlg::SetSoundWindow(int nWindow) { m_pEngine->SetSoundWindow(nWindow); }

CFileEditDlg* COstrelDlg::OpenExportDialog(Ostrel::eExportMode eMode) {
  auto& arrSlots = m_arrExportDialogs[eMode == Ostrel::eExportMode::eDownload ? 0 : 1];
  for (QPointer<CFileEditDlg>& pSlot : arrSlots) {
    if (!pSlot.isNull()) continue;
    // The dialog frees its slot by going away when it is closed.
    pSlot = new CFileEditDlg(m_strDataRoot, m_strProgramFolder, m_pEngine->Day(), eMode, this);
    pSlot->setAttribute(Qt::WA_DeleteOnClose);
    pSlot->show();
    return pSlot.data();
  }
  return nullptr;
}

CFileEditDlg* COstrelDlg::ExportDialog(Ostrel::eExportMode eMode, int nSlot) const {
  return m_arrExportDialogs[eMode == Ostrel::eExportMode::eDownload ? 0 : 1][nSlot].data();
}

void COstrelDlg::TakeSnapshot() { m_pSnapshotUi->Take(*m_pEngine, m_pEngine->SoundWindow()); }

void COstrelDlg::ClockChanged(const Ostrel::BarTime& stClock, bool bCursorShown) {
  m_pTimeDlg->Bar().Model().SetClock(stClock);
  m_pTimeDlg->Bar().Model().SetCursorShown(bCursorShown);
  m_pTimeDlg->Bar().update();
}

void COstrelDlg::StateChanged(Ostrel::ePlayState eState) { m_pControlBar->ShowLook(eState); }

void COstrelDlg::SpeedChanged(int nSpeedIndex) { m_pControlBar->ShowSpeed(nSpeedIndex); }

void COstrelDlg::TimerChanged(bool bRunning) {
  if (bRunning) m_pClockTicker->Start(); else m_pClockTicker->Stop();
}

void COstrelDlg::ShowTip(const std::string& strTextId) {
  m_strTip = m_texts.Text(strTextId);
  // Made once and reused: hidden, given the new text, shown again from full opacity; it stays
  // opaque for 3 s and then fades out by itself.
  if (m_pTip == nullptr) {
    m_pTip = new OrvaneUi::CTipDlg(m_strTip, m_pControlBar);
    WindowKit::SetControlId(m_pTip, kTipTemplate);
  } else {
    m_pTip->hide();
    m_pTip->SetText(m_strTip);
  }
  m_pTip->ShowTip();
}

uintptr_t COstrelDlg::SurfaceOf(int nWindow) { return m_pScreen->Surface(nWindow)->handle(); }

void COstrelDlg::WindowBusy(int nWindow, bool bBusy, const std::string& strTip) {
  m_pScreen->SetBusy(nWindow, bBusy, QString::fromStdString(strTip));
}

void COstrelDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBackground);
}

void COstrelDlg::keyPressEvent(QKeyEvent* pEvent) {
  // Enter and Escape never close the main window.
  if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter ||
      pEvent->key() == Qt::Key_Escape) {
    pEvent->accept();
    return;
  }
  if (pEvent->key() == Qt::Key_Space && (pEvent->modifiers() & Qt::AltModifier)) {
    ShowSystemMenu(mapToGlobal(QPoint(0, 0)));
    return;
  }
  QWidget::keyPressEvent(pEvent);
}

void COstrelDlg::resizeEvent(QResizeEvent*) { Place(m_bPanel); }

void COstrelDlg::changeEvent(QEvent* pEvent) {
  QWidget::changeEvent(pEvent);
  if (pEvent->type() == QEvent::WindowStateChange && isMinimized() && m_pTray != nullptr) {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    hide();
  }
}

}  // namespace OstrelUi
