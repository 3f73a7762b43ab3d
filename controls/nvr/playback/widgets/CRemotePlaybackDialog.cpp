/*
 * Builds the remote playback window and passes events between its widgets, a playback controller
 * and the download dialog. A press in the button row goes through OnPlayerButton to the
 * controller, whose answers come back through the view methods that fill the clock, the speed
 * text, the day marks and the time bar. Positions and download messages are queued onto the
 * dialog's thread before they touch a widget. The constructor makes the video surface before the
 * controller, and hands over the time bar, the calendar and the channel before Init; the
 * destructor drops the controller while the widgets still exist.
 */
#include "CRemotePlaybackDialog.h"

#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include "CCapturePreview.h"
#include "CMyCalendarWidget.h"
#include "CPlaybackResultPanel.h"
#include "CRemoteDownloadDialog.h"
#include "CVideoSurface.h"
#include "CWidgetTextTarget.h"
#include "ControlUtilities.h"
#include "DebugLogMessage.h"
#include "DownloadMessages.h"
#include "DVSADevice.h"
#include "DialogKeyForwarding.h"
#include "PlayerButtonImages.h"

namespace NvrPlayback {

namespace {

// The row of player buttons, in the order they stand: the id, the caption that becomes the tool
// tip, the image and the press.
struct SPlayerButton {
  int32_t nId;
  const char* pszText;
  EPlayerGlyph eGlyph;
};
// The constructor and OnEnlarge walk this table, so its order is the order on screen. A new row
// also needs a case in OnPlayerButton, or its press falls to the default and does nothing.
constexpr SPlayerButton kPlayerButtons[] = {
    {318, "Play", EPlayerGlyph::ePlay},           {216, "Pause", EPlayerGlyph::ePause},
    {223, "Stop", EPlayerGlyph::eStop},           {212, "I", EPlayerGlyph::eStep},
    {234, "S+", EPlayerGlyph::eFaster},           {235, "S-", EPlayerGlyph::eSlower},
    {236, "C+", EPlayerGlyph::eContrastUp},       {237, "C-", EPlayerGlyph::eContrastDown},
    {238, "B+", EPlayerGlyph::eBrightnessUp},     {239, "B-", EPlayerGlyph::eBrightnessDown},
    {240, "V", EPlayerGlyph::eSound},             {233, "img", EPlayerGlyph::eSnapshot},
    {312, "full", EPlayerGlyph::eEnlarge},        {313, "down", EPlayerGlyph::eDownload}};

constexpr int32_t kVideoWidth = 800;
constexpr int32_t kVideoHeight = 450;
constexpr int32_t kSideLeft = kVideoWidth + 10;
constexpr int32_t kSideWidth = 200;

}  // namespace

// hasRight is copied into m_hasRight because the parameter itself is moved into the controller
// further down; OnDownload asks the copy. The language file is loaded first, since the channel
// names and the controller's text callback read it.
CRemotePlaybackDialog::CRemotePlaybackDialog(NCL::DVSADevice& device,
                                             CRemotePlaybackController::RightCheck hasRight,
                                             NvrCommon::CCalendarModel::TodayFunction today, QWidget* pParent)
    : QDialog(pParent), m_hasRight(hasRight) {
  m_language.Load();
  resize(kSideLeft + kSideWidth + 5, 5 + kVideoHeight + 40 + CPlaybackResultPanel::kHeight + 5);
  setStyleSheet(QStringLiteral("QDialog { background: #ffffee; }"));

  m_pVideo = new Platform::CVideoSurface(this);
  m_pVideo->setGeometry(5, 5, kVideoWidth, kVideoHeight);
  m_pController = std::make_unique<CRemotePlaybackController>(
      device, m_pVideo->handle(), *this, std::move(hasRight), [this](const std::string& strKey) { return Text(strKey); });

  m_pTree = new QTreeWidget(this);
  m_pTree->setHeaderHidden(true);
  m_pTree->setGeometry(kSideLeft, 5, kSideWidth, 170);
  const std::string strChannel = Text("IDS_CHANNEL");
  for (int32_t i = 0; i < device.GetChannelCount(); ++i) {
    auto* pItem = new QTreeWidgetItem(m_pTree);
    pItem->setText(0, QStringLiteral("%1 %2").arg(QString::fromStdString(strChannel)).arg(i + 1));
    pItem->setCheckState(0, i == 0 ? Qt::Checked : Qt::Unchecked);
  }
  // Connected after the items are filled, so their first check states do not run OnChannelChanged;
  // the controller gets the first channel further down.
  connect(m_pTree, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* pItem, int) { OnChannelChanged(pItem); });

  // The calendar places itself 18 pixels below the point it is given.
  m_pCalendar = new NvrCommon::CMyCalendarWidget(this, kSideLeft, 180 - 18, std::move(today));
  m_pCalendar->SetEnable(true);
  m_pCalendar->SetBkColor(QColor(0xFF, 0xFF, 0xEE));
  m_pCalendar->SetCalendarSystem(0);
  m_pCalendar->SetEventSink(this);

  auto* pQuery = new QPushButton(QStringLiteral("Query"), this);
  NvrCommon::SetControlId(pQuery, 586);
  pQuery->setGeometry(kSideLeft, 400, kSideWidth, 26);
  connect(pQuery, &QPushButton::clicked, this, [this] { m_pController->OnQuery(); });

  int32_t x = 5;
  for (const SPlayerButton& button : kPlayerButtons) {
    auto* pButton = new QPushButton(QString::fromLatin1(button.pszText), this);
    NvrCommon::SetControlId(pButton, button.nId);
    pButton->move(x, 5 + kVideoHeight + 8);
    x += kPlayerButtonPitch;
    connect(pButton, &QPushButton::clicked, this, [this, nId = button.nId] { OnPlayerButton(nId); });
  }
  // The step button keeps stepping while it is held down.
  Button(212)->setAutoRepeat(true);
  m_pVideo->installEventFilter(this);
  m_pClock = new QLabel(QStringLiteral("00:00:00"), this);
  m_pClock->setGeometry(x + 20, 5 + kVideoHeight + 6, 90, 26);
  m_pSpeed = new QLabel(this);
  m_pSpeed->setGeometry(x + 120, 5 + kVideoHeight + 6, 200, 26);

  m_pPanel = new CPlaybackResultPanel(*m_pController, this);
  m_pPanel->move(5, 5 + kVideoHeight + 40);
  m_pController->SetTimeBar(&m_pPanel->Model());
  m_pController->SetCalendar(&m_pCalendar->Model());
  m_pController->SetCheckedChannel(device.GetChannelCount() > 0 ? 0 : -1);
  m_pController->Init(m_pCalendar->Model().GetDate());

  CRemoteDownloadDialog::tagOwner owner;
  // querySize and start read m_pDownload, which stays null until the download dialog's constructor
  // has returned, so that constructor must not call either of them.
  owner.querySize = [this] { return m_pController->QueryDownloadSize(m_pDownload->Model().GetRecordTypeMask()); };
  owner.start = [this] { m_pController->StartDownload(m_pDownload->Model().GetRecordTypeMask(), this); };
  owner.stop = [] { NvrDownload::CRemoteDownloadManager::Instance().RequestStop(); };
  owner.isRunning = [] { return NvrDownload::CRemoteDownloadManager::Instance().IsRunning(); };
  owner.setRange = [this](const std::string& strFolder, const SDateTimeRecord& begin, const SDateTimeRecord& end) {
    m_pPanel->Model().SetDownloadRange(strFolder, begin, end);
  };
  m_pDownload = new CRemoteDownloadDialog(std::move(owner), [this](const std::string& strKey) { return Text(strKey); }, this);
  m_pDownload->ApplyTexts(m_language);
  // Messages may come from here on. Post and PostProgress only queue them, so the first is handled
  // when the event loop runs, with m_pDownload in place.
  NvrDownload::CRemoteDownloadManager::Instance().SubscribeEvent(device.GetHandle(), this);
  NvrCommon::ApplyDialogTexts(m_language, NvrCommon::kNvrTextModule, "IDD_REMOTE_PLAYBACK_DLG", this);
  // The images go on last, so that the captions the language file gives become the tool tips.
  for (const SPlayerButton& button : kPlayerButtons) SetPlayerGlyph(*Button(button.nId), button.eGlyph);
  // The dialog's rows do not name the snapshot, full screen and download pictures (and the time
  // bar's own buttons share their ids): their tool tips do.
  const std::pair<int32_t, const char*> kPictureTips[] = {
      {233, "IDS_SNAPSHOT"}, {312, "IDS_PLAYER_FULLSCREEN"}, {313, "IDS_DOWNLOAD"}};
  // An empty text keeps the tip SetPlayerGlyph took from the caption, such as "img" for 233 when
  // the language file left that caption alone.
  for (const auto& [nId, pszKey] : kPictureTips) {
    const std::string strTip = Text(pszKey);
    if (!strTip.empty()) Button(nId)->setToolTip(QString::fromStdString(strTip));
  }
}

void CRemotePlaybackDialog::OnPlayerButton(int32_t nId) {
  CRemotePlaybackController& c = *m_pController;
  switch (nId) {
    case 318: c.OnPlay(); break;
    case 216: c.OnPause(); break;
    case 223: c.OnStop(); break;
    case 212: c.OnStep(); break;
    case 234: c.OnFaster(); break;
    case 235: c.OnSlower(); break;
    case 236: c.OnContrast(1); break;
    case 237: c.OnContrast(-1); break;
    case 238: c.OnBrightness(1); break;
    case 239: c.OnBrightness(-1); break;
    case 240: OnSoundButton(); break;
    case 233: OnSnapshot(); break;
    case 312: OnEnlarge(); break;
    case 313: OnDownload(); break;
    default: break;
  }
}

void CRemotePlaybackDialog::OnSoundButton() { m_pController->OnSound(); }

// The order counts: the manager is stopped and the subscription ended before m_pDownload goes as a
// child. Calls still queued for this object are discarded by Qt when it is destroyed.
CRemotePlaybackDialog::~CRemotePlaybackDialog() {
  // A running download ends with the window; no message of the manager reaches it afterwards.
  NvrDownload::CRemoteDownloadManager::Instance().Stop();
  NvrDownload::CRemoteDownloadManager::Instance().UnSubscribeEvent();
  // A video area still shown full screen is a window of its own.
  if (m_pVideo->parent() == nullptr) m_pVideo->setParent(this);
  // The controller joins its progress thread and closes the stream before the surface and the
  // panel go (they are children, destroyed after this body).
  m_pController.reset();
  NvrCommon::SetPlaybackActive(false);
}

std::string CRemotePlaybackDialog::Text(const std::string& strKey) const {
  return m_language.GetString(strKey, NvrCommon::kNvrTextModule);
}

// findChildren also goes down into the panel, where the time bar's buttons share ids with this
// row, so only a direct child counts. Returns null for an unknown id; the uses in this file
// dereference the result at once, so the ids they name must exist by then.
QPushButton* CRemotePlaybackDialog::Button(int32_t nControlId) const {
  for (QPushButton* pButton : findChildren<QPushButton*>()) {
    if (pButton->parent() == this && pButton->property(NvrCommon::kControlIdProperty).toInt() == nControlId) {
      return pButton;
    }
  }
  return nullptr;
}

QString CRemotePlaybackDialog::ClockText() const { return m_pClock->text(); }
QString CRemotePlaybackDialog::SpeedText() const { return m_pSpeed->text(); }

void CRemotePlaybackDialog::OnChannelChanged(QTreeWidgetItem* pItem) {
  // setCheckState raises itemChanged again for each item it changes; the flag makes those nested
  // calls return here.
  if (m_bCheckingChannel) return;
  // Exactly one channel is checked: checking one unchecks the others; the checked one stays.
  m_bCheckingChannel = true;
  // With item 0 checked and a click on item 2, the loop clears 0, keeps 2, and the controller gets
  // channel 2. A click that unchecks the only checked item passes it as pItem, so it is checked
  // again.
  for (int32_t i = 0; i < m_pTree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* pOther = m_pTree->topLevelItem(i);
    pOther->setCheckState(0, pOther == pItem ? Qt::Checked : Qt::Unchecked);
  }
  m_bCheckingChannel = false;
  m_pTree->setCurrentItem(pItem);
  m_nCheckedChannel = m_pTree->indexOfTopLevelItem(pItem);
  m_pController->SetCheckedChannel(m_nCheckedChannel);
}

// open() returns at once, so callers go on while the box is showing; the box deletes itself on
// closing. LastMessage keeps the text's id, not the translated text.
void CRemotePlaybackDialog::ShowMessage(const std::string& strTextId, const std::string& strCaptionId) {
  m_strLastMessage = strTextId;
  auto* pBox = new QMessageBox(QMessageBox::Information, QString::fromStdString(Text(strCaptionId)),
                               QString::fromStdString(Text(strTextId)), QMessageBox::Ok, this);
  pBox->setAttribute(Qt::WA_DeleteOnClose);
  pBox->open();
}

void CRemotePlaybackDialog::SetSpeedText(const std::string& strText) {
  m_pSpeed->setText(QString::fromStdString(strText));
}

void CRemotePlaybackDialog::SetClockText(const std::string& strText) {
  m_pClock->setText(QString::fromStdString(strText));
}

void CRemotePlaybackDialog::SetDayMarks(const uint8_t* pFlags, const uint32_t* pColors) {
  m_pCalendar->SetDayMarks(pFlags, pColors);
}

void CRemotePlaybackDialog::RedrawTimeBar() {
  // The controller exists before the panel is made, so a redraw asked for in between finds no
  // panel and is skipped.
  if (m_pPanel != nullptr) m_pPanel->RedrawTimeBar();
}

// The pointer is tested when the call runs, not when it is queued, as the destructor drops the
// controller before the dialog itself is gone.
void CRemotePlaybackDialog::PostPosition(int32_t nPlayedSeconds) {
  // The progress thread's report: handled on the UI thread, and dropped with the dialog.
  QMetaObject::invokeMethod(
      this, [this, nPlayedSeconds] { if (m_pController) m_pController->OnPlaybackPosition(nPlayedSeconds); },
      Qt::QueuedConnection);
}

int32_t CRemotePlaybackDialog::OnCalendarEvent(void*, int32_t iType, int32_t iYear, int32_t iMonth, int32_t) {
  m_pController->OnCalendarEvent(iType, iYear, iMonth);
  return 0;
}

// TakeSnapshot runs to its end under the wait cursor, and the path is returned while the box is
// still open. The finished handler holds its own copy of the path, since the local is gone when
// the box closes.
std::string CRemotePlaybackDialog::OnSnapshot() {
  setCursor(Qt::WaitCursor);
  const std::string strPath = m_pController->TakeSnapshot(m_store.currentDisk, m_store.askSettings, m_store.snapshotPath);
  unsetCursor();
  if (!strPath.empty()) {
    auto* pBox = new QMessageBox(QMessageBox::Information, QString::fromStdString(Text("IDS_PROMPT")),
                                 QString::fromStdString(strPath), QMessageBox::Ok, this);
    pBox->setAttribute(Qt::WA_DeleteOnClose);
    // The preview is the live view's window, owned by this dialog: made at the first snapshot,
    // then only shown again over it with the new picture.
    connect(pBox, &QMessageBox::finished, this, [this, strPicture = QString::fromStdString(strPath)] {
      if (m_pCapturePreview == nullptr) m_pCapturePreview = new NvrShell::CCapturePreview(this);
      m_pCapturePreview->ShowPicture(strPicture);
    });
    pBox->open();
  }
  return strPath;
}

// True means the dialog was opened, not that a download ran: open() does not wait.
bool CRemotePlaybackDialog::OnDownload() {
  if (m_nCheckedChannel < 0) return false;
  // With an empty right check the test is skipped and the dialog opens.
  if (m_hasRight && !m_hasRight(m_nCheckedChannel)) {
    ShowMessage("IDS_NORIGHT", "IDS_PROMPT");
    return false;
  }
  SDateTimeRecord begin, end;
  m_pPanel->Model().GetTimeRange(begin, end);
  m_pDownload->Prepare(m_pPanel->Model().GetDownloadFolder(), begin, end, m_pPanel->Model().GetRecordTypeMask());
  m_pDownload->open();
  return true;
}

void CRemotePlaybackDialog::OnEnlarge() {
  // The first press leaves only the video and the buttons; the second brings the panels back.
  m_bEnlarged = !m_bEnlarged;
  for (QWidget* pWidget : {static_cast<QWidget*>(m_pPanel), static_cast<QWidget*>(m_pTree),
                           static_cast<QWidget*>(m_pCalendar), static_cast<QWidget*>(Button(586)),
                           static_cast<QWidget*>(m_pClock), static_cast<QWidget*>(m_pSpeed)}) {
    pWidget->setVisible(!m_bEnlarged);
  }
  if (m_bEnlarged) {
    m_videoRect = m_pVideo->geometry();
    m_pVideo->setGeometry(5, 5, width() - 10, height() - 50);
  } else {
    m_pVideo->setGeometry(m_videoRect);
  }
  int x = m_bEnlarged ? 180 : 5;
  const int y = m_bEnlarged ? height() - 30 : 5 + kVideoHeight + 8;
  // Moved in both directions, so leaving the enlarged look puts the row back where the constructor
  // placed it: x 5, y 463.
  for (const SPlayerButton& button : kPlayerButtons) {
    Button(button.nId)->move(x, y);
    x += kPlayerButtonPitch;
  }
}

void CRemotePlaybackDialog::ToggleFullScreen() {
  // The video area leaves the dialog as a window of its own covering the screen, and comes back.
  m_bFullScreen = !m_bFullScreen;
  if (m_bFullScreen) {
    m_videoRect = m_pVideo->geometry();
    m_pVideo->setParent(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_pVideo->showFullScreen();
  } else {
    // The call without flags also clears the frameless and on-top flags. The rectangle is relative
    // to the dialog and so must be set after it, and show undoes the hiding that comes with a new
    // parent.
    m_pVideo->setParent(this);
    m_pVideo->setGeometry(m_videoRect);
    m_pVideo->show();
    setFocus();
  }
}

// The filter stays on the surface when that becomes a window of its own, so the same double click
// leads into and out of full screen. Returning true uses the click up.
bool CRemotePlaybackDialog::eventFilter(QObject* pObject, QEvent* pEvent) {
  if (pObject == m_pVideo && pEvent->type() == QEvent::MouseButtonDblClick) {
    ToggleFullScreen();
    return true;
  }
  return QDialog::eventFilter(pObject, pEvent);
}

// The three values are copied into the queued call, so the sender does not wait for the window;
// messages sent from one thread keep their order.
void CRemotePlaybackDialog::Post(uint32_t nMessage, intptr_t wParam, intptr_t lParam) {
  QMetaObject::invokeMethod(
      this, [this, nMessage, wParam, lParam] { OnDownloadMessage(nMessage, wParam, lParam); }, Qt::QueuedConnection);
}

void CRemotePlaybackDialog::PostProgress(const NvrDownload::tagRemoteDownloadProgress& stProgress) {
  QMetaObject::invokeMethod(
      this,
      [this, stProgress] {
        NVR_DEBUG_LOG << "        progress: " << stProgress.qwDownloadedBytes;
        m_pDownload->ShowProgress(stProgress.qwDownloadedBytes, stProgress.dwPosition);
      },
      Qt::QueuedConnection);
}

// Only the size message reads lParam; wParam is not used, and unknown messages are ignored.
// UpdateDownloadState gets true for WM_DOWNLOAD_OVERALL alone, the one case that asks for the
// completion message.
void CRemotePlaybackDialog::OnDownloadMessage(uint32_t nMessage, intptr_t, intptr_t lParam) {
  switch (nMessage) {
    case NvrDownload::WM_DOWNLOAD_BEGINALL:
      m_pDownload->ResetProgress();
      m_pDownload->UpdateDownloadState(false);
      break;
    case NvrDownload::WM_DOWNLOAD_OVERALL:
      NVR_DEBUG_LOG << "        WM_DOWNLOAD_OVERALL";
      m_pDownload->UpdateDownloadState(true);
      m_pDownload->ResetProgress();
      break;
    case NvrDownload::WM_DOWNLOAD_FAILED:
      NVR_DEBUG_LOG << "        WM_DOWNLOAD_FAILED";
      ShowMessage("IDS_DOWNLOADFAILED", "IDS_ERROR");
      m_pDownload->ResetProgress();
      m_pDownload->UpdateDownloadState(false);
      break;
    case NvrDownload::WM_DOWNLOAD_INTERRUPT:
      NVR_DEBUG_LOG << "        WM_DOWNLOAD_INTERRUPT";
      m_pDownload->ResetProgress();
      m_pDownload->UpdateDownloadState(false);
      break;
    case NvrDownload::WM_DOWNLOAD_SIZE:
      NVR_DEBUG_LOG << "        WM_DOWNLOAD_SIZE";
      // The size is read as a signed 32-bit number before it widens to 64 bits, so 0xFFFFFFFF
      // arrives as -1 and not as a huge size.
      m_pDownload->SetDataSize(static_cast<int32_t>(lParam));
      break;
    default:
      break;
  }
}

// The key is claimed only when the focus moved; 0 for other keys, or when there is no widget to
// move to, leaves it to the caller. Shift+Tab gives -1 and so asks focusNextPrevChild for the
// previous widget.
int CRemotePlaybackDialog::OnForwardDialogMessage(int nKey, int nModifiers) {
  const int iDirection = TabDirection(nKey, nModifiers);
  if (iDirection == 0) return 0;
  return focusNextPrevChild(iDirection > 0) ? 1 : 0;
}

}  // namespace NvrPlayback
