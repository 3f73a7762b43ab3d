/*
 * Lets the user export one day's recordings of one device, as a download or a cut, and shrinks to
 * a small floating badge while the export runs. OnStart turns the widget values into a plan and a
 * self-contained job for the exporter, whose worker sends the file counter and the outcome back as
 * queued calls to the window's thread. The percentage takes another way: a timer polls the
 * exporter for it. Stopping and closing both go through OnStop, which asks first and then waits
 * for the worker within a limit. The badge mirrors the counter and percentage, and a double click
 * on it brings the dialog back.
 */
#include "CFileEditDlg.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QResizeEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QTimeEdit>
#include <ctime>

#include "CImageButton.h"
#include "CLanguageRes.h"
#include "DeviceNames.h"
#include "ShellLanguage.h"
#include "WindowKit.h"

namespace OstrelUi {

namespace {

// Poll period for the percentage, in milliseconds, so about three readings a second.
constexpr int kProgressMs = 300;
// How long stop and close wait for the worker while the window keeps running.
constexpr int kStopWaitMs = 10000;

// Seconds are the finest unit the time fields offer, so the last member stays 0: 23:59:59 becomes
// {23, 59, 59, 0}.
Ostrel::BarTime BarTimeOf(const QTime& time) { return Ostrel::BarTime{time.hour(), time.minute(), time.second(), 0}; }

}  // namespace

// The window flags make the badge a top-level window although the dialog is its parent. It can
// therefore stay up while the dialog is hidden, and it is deleted together with the dialog.
CSuspendDlg::CSuspendDlg(CFileEditDlg& owner)
    : QWidget(&owner, Qt::Tool | Qt::FramelessWindowHint), m_owner(owner) {
  resize(54, 44);
  // Opacity runs from 0 to 1, so this is about 0.39.
  setWindowOpacity(100.0 / 255.0);
}

void CSuspendDlg::SetCounter(const QString& strCounter) {
  m_strCounter = strCounter;
  update();
}

void CSuspendDlg::SetPercent(int nPercent) {
  m_nPercent = nPercent;
  update();
}

void CSuspendDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(147, 219, 255));
  painter.setPen(Qt::black);
  // A one-pixel pen draws one pixel beyond the rectangle's width and height. Without the shrink,
  // the right and bottom edges would fall outside the badge.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  // Built from two corner points, both inclusive, this box is 28 x 18 pixels. TextDontClip lets a
  // longer counter run past it instead of being cut off.
  painter.drawText(QRect(QPoint(3, 3), QPoint(30, 20)), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                   m_strCounter);
  painter.drawText(QRect(QPoint(23, 23), QPoint(50, 40)), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                   QString("%1%").arg(m_nPercent));
}

// Keeps the pointer's offset from the window corner. With the badge at (100, 100) and a press at
// (110, 120) the offset is (10, 20), and a move to (210, 220) puts the corner at (200, 200).
void CSuspendDlg::mousePressEvent(QMouseEvent* pEvent) {
  m_pointDrag = pEvent->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CSuspendDlg::mouseMoveEvent(QMouseEvent* pEvent) {
  if (pEvent->buttons() & Qt::LeftButton) move(pEvent->globalPosition().toPoint() - m_pointDrag);
}

// Only visibility changes here. The export goes on, and the dialog's timer and queued reports kept
// its widgets current while it was hidden.
void CSuspendDlg::mouseDoubleClickEvent(QMouseEvent*) {
  m_owner.show();
  hide();
}

WindowKit::CImageButton* CFileEditDlg::CaptionButton(int nId, const QString& strCaption) {
  const std::string strPictures = m_strProgramFolder + "/config/bmp/mouse_";
  auto* pButton = new WindowKit::CImageButton(this, nId);
  pButton->SetBitmaps(strPictures + "1.bmp", strPictures + "2.bmp", strPictures + "3.bmp");
  pButton->SetChineseLanguage(Orvane::CLanguageRes::IsChineseLanguage());
  pButton->SetButtonText(strCaption);
  return pButton;
}

CFileEditDlg::CFileEditDlg(const std::string& strDataRoot, const std::string& strProgramFolder,
                           const Ostrel::CalendarDate& stDay, Ostrel::eExportMode eMode, QWidget* pParent)
    : OrvaneUi::CTitleDlg(kTemplateId, {}, pParent),
      m_strDataRoot(strDataRoot),
      m_strProgramFolder(strProgramFolder),
      m_texts(strProgramFolder),
      m_stDay(stDay),
      m_eMode(eMode) {
  const bool bCut = eMode == Ostrel::eExportMode::eCut;
  m_pExporter = std::make_unique<Ostrel::CClipExporter>(m_keyFrames, m_avi, Ostrel::CNumberPool::CutPorts(),
                                                        Ostrel::CNumberPool::AviIndexes());
  // The worker's reports come back to the window's thread.
  m_pExporter->m_fnCounter = [this](int32_t nOrdinal, int32_t nCount) {
    // With the dialog as context object, the queued call runs on the dialog's thread and is
    // discarded if the dialog is gone. The badge is tested inside the call because it may be
    // created after the export has started.
    QMetaObject::invokeMethod(this, [this, nOrdinal, nCount] {
      const QString strCounter = QString("%1/%2").arg(nOrdinal).arg(nCount);
      m_pCounter->setText(strCounter);
      if (m_pBadge != nullptr) m_pBadge->SetCounter(strCounter);
    }, Qt::QueuedConnection);
  };
  m_pExporter->m_fnFinished = [this](const Ostrel::ExportOutcome& outcome) {
    // The outcome is captured by value, since the queued call runs after the worker's reference
    // may have ended.
    QMetaObject::invokeMethod(this, [this, outcome] { OnFinished(outcome); }, Qt::QueuedConnection);
  };

  m_pDevices = new QComboBox(this);
  // In the device list's order (a map would put channel 11 before 2).
  for (const auto& [strChannel, strName] : Ostrel::ReadDeviceNameRows(strDataRoot + "/config/DeviceInfo.xml")) {
    // Nameless devices are left out of both the vector and the combo box. The two must stay in
    // step, because OnStart uses the combo box index to look up the vector.
    if (strName.empty()) continue;
    m_vecDevices.emplace_back(strChannel, strName);
    m_pDevices->addItem(QString::fromStdString(strName));
  }
  auto* pDate = new QLabel(QString::asprintf("%d-%02d-%02d", stDay.m_nYear, stDay.m_nMonth, stDay.m_nDay), this);
  m_pStart = new QTimeEdit(QTime(0, 0, 0), this);
  m_pEnd = new QTimeEdit(QTime(23, 59, 59), this);
  m_pStart->setDisplayFormat("HH:mm:ss");
  m_pEnd->setDisplayFormat("HH:mm:ss");
  m_pFolder = new QLineEdit(this);
  // Typing is blocked, so the path changes through the browse button.
  m_pFolder->setReadOnly(true);
  m_pBrowse = CaptionButton(kBrowse, "...");
  m_pFormat = new QComboBox(this);
  // The order matters: index 1 means AVI both for the type note and for the job built in OnStart.
  m_pFormat->addItems({"mp4(*.mp4)", "avi(*.avi)"});
  m_pStartButton = CaptionButton(kStart, m_texts.Text(bCut ? "IDS_CUT_START" : "IDS_DOWNLOAD_START"));
  m_pStopButton = CaptionButton(kStop, m_texts.Text(bCut ? "IDS_CUT_STOP" : "IDS_DOWNLOAD_STOP"));
  m_pBackButton = CaptionButton(kBackground, m_texts.Text(bCut ? "IDS_CUT_BACK" : "IDS_DOWNLOAD_BACK"));
  m_pCounter = new QLabel("--/--", this);
  WindowKit::SetControlId(m_pCounter, kCounter);
  m_pCounter->setToolTip(m_texts.Text("IDS_EXPORT_COUNTER_TIP"));
  // What each type writes, so that nobody takes the record files for files another player opens.
  m_pTypeNote = new QLabel(this);
  WindowKit::SetControlId(m_pTypeNote, kTypeNote);
  m_pTypeNote->setWordWrap(true);
  m_pTypeNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  {
    QFont noteFont = m_pTypeNote->font();
    noteFont.setPixelSize(11);
    m_pTypeNote->setFont(noteFont);
  }
  const auto ShowTypeNote = [this, bCut](int nType) {
    m_pTypeNote->setText(m_texts.Text(nType == 1 ? "IDS_EXPORT_TYPE_AVI"
                                      : bCut     ? "IDS_EXPORT_TYPE_MP4_CUT"
                                                 : "IDS_EXPORT_TYPE_MP4_WHOLE"));
  };
  connect(m_pFormat, &QComboBox::currentIndexChanged, this, ShowTypeNote);
  // Called once by hand, because the combo box had already selected its first entry before the
  // signal was connected.
  ShowTypeNote(0);
  m_pProgress = new QProgressBar(this);
  m_pProgress->setRange(0, 100);

  // The labels carry their control ids; the dialog entry of the language table gives their texts.
  auto Label = [this](int nId) {
    auto* pLabel = new QLabel(this);
    WindowKit::SetControlId(pLabel, nId);
    return pLabel;
  };
  // The places on the 562 x 343 design area (scaled to the client size in resizeEvent), in the
  // order of the rows: device, date, start and end, folder with "...", type, the file counter
  // under its caption with the progress bar, the type's note, then start (stop in its place) and
  // background.
  m_vecPlaces = {
      {Label(kDeviceLabel), QRect(30, 60, 110, 23)},  {m_pDevices, QRect(150, 60, 364, 23)},
      {Label(kDateLabel), QRect(30, 95, 110, 23)},    {pDate, QRect(150, 95, 364, 23)},
      {Label(kStartLabel), QRect(30, 130, 110, 23)},  {m_pStart, QRect(150, 130, 120, 23)},
      {Label(kEndLabel), QRect(290, 130, 70, 23)},    {m_pEnd, QRect(364, 130, 150, 23)},
      {Label(kFolderLabel), QRect(30, 165, 110, 23)}, {m_pFolder, QRect(150, 165, 326, 23)},
      {m_pBrowse, QRect(482, 165, 32, 23)},           {Label(kFormatLabel), QRect(30, 200, 110, 23)},
      {m_pFormat, QRect(150, 200, 364, 23)},          {Label(kCounterLabel), QRect(30, 240, 110, 23)},
      {m_pCounter, QRect(150, 240, 60, 23)},          {m_pProgress, QRect(214, 240, 300, 23)},
      {m_pTypeNote, QRect(30, 268, 312, 56)},
      {m_pStartButton, QRect(350, 307, 82, 23)},
      {m_pStopButton, QRect(350, 307, 82, 23)},       {m_pBackButton, QRect(450, 307, 82, 23)},
  };
  m_pClose = new WindowKit::CImageButton(this, kClose);
  m_pClose->SetBitmaps(m_texts.Picture("close_1"), m_texts.Picture("close_2"), m_texts.Picture("close_3"));
  connect(m_pClose, &QAbstractButton::clicked, this, [this] { close(); });
  // The place table and the close button must be complete before a resize event arrives, as
  // resizeEvent uses them without a null test.
  resize(562, 343);
  const QString strTitle = m_texts.Text(bCut ? "IDS_RECORD_CUT" : "IDS_RECORD_DOWNLOAD");
  SetTitle(strTitle);
  WindowKit::ApplyDialogTexts(this, strTitle.toStdString(),
                              m_texts.Language().GetDialogTexts(COstrelTexts::kModule, "IDD_FILE_EDIT_DLG").vecControls);
  OrvaneUi::MarkLanguageDialog(this, "IDD_FILE_EDIT_DLG");

  connect(m_pBrowse, &QAbstractButton::clicked, this, [this] {
    const QString strFolder =
        QFileDialog::getExistingDirectory(this, m_texts.Text("IDS_FILE_STORAGE_PATH"), m_pFolder->text());
    // A cancelled folder dialog returns an empty string, which must not wipe the earlier choice.
    if (!strFolder.isEmpty()) m_pFolder->setText(strFolder);
  });
  connect(m_pStartButton, &QAbstractButton::clicked, this, [this] { OnStart(); });
  connect(m_pStopButton, &QAbstractButton::clicked, this, [this] { OnStop(); });
  connect(m_pBackButton, &QAbstractButton::clicked, this, [this] { OnBackground(); });
  m_timer.setInterval(kProgressMs);
  connect(&m_timer, &QTimer::timeout, this, [this] { OnProgressTimer(); });
  m_timer.start();
  ShowIdle();
}

CFileEditDlg::~CFileEditDlg() {
  m_timer.stop();
  // The worker ends before the window goes; reports it queued are dropped with the window.
  m_pExporter->Stop(kStopWaitMs);
  // Destroyed explicitly while m_keyFrames and m_avi, with which it was built, still exist,
  // whatever the order in which the members are declared.
  m_pExporter.reset();
}

// A set m_fnAsk answers in place of the message box. The box runs its own event loop, so queued
// reports and the progress timer still get through while the question is open.
bool CFileEditDlg::Ask(const QString& strQuestion) {
  if (m_fnAsk) return m_fnAsk(strQuestion);
  return QMessageBox::question(this, m_texts.Text("IDS_PROMPT"), strQuestion) == QMessageBox::Yes;
}

void CFileEditDlg::Tell(const QString& strMessage) {
  if (m_fnTell) {
    m_fnTell(strMessage);
    return;
  }
  QMessageBox::information(this, m_texts.Text("IDS_PROMPT"), strMessage);
}

// Start and stop share one place in the layout, so exactly one of them may be shown at a time.
void CFileEditDlg::ShowIdle() {
  m_pCounter->setText("--/--");
  m_pProgress->setValue(0);
  m_pStartButton->show();
  m_pStopButton->hide();
}

// Returns true only when the worker has really started; OnBackground relies on this before it
// hides the dialog.
bool CFileEditDlg::OnStart() {
  if (m_pExporter->Running()) return false;
  const std::string strFolder = m_pFolder->text().toStdString();
  // This is -1 when the list is empty. The check below tests for that before it indexes
  // m_vecDevices.
  const int nDevice = m_pDevices->currentIndex();
  if (strFolder.empty()) {
    Tell(m_texts.Text("IDS_TIP_FILE_STORAGE_PATH_NOT_SET"));
    return false;
  }
  std::vector<Ostrel::ExportItem> vecItems;
  const Ostrel::ExportRange stRange{m_stDay.m_nYear, m_stDay.m_nMonth, m_stDay.m_nDay, BarTimeOf(m_pStart->time()),
                                    BarTimeOf(m_pEnd->time())};
  const Ostrel::CRecordIndexReader index(m_strDataRoot + "/config/db/record");
  // Without a device there is nothing to export.
  if (nDevice < 0 || Ostrel::PlanExport(index, strFolder, m_vecDevices[nDevice].first, stRange, m_eMode, &vecItems) !=
                         Ostrel::ePlanResult::eOk) {
    Tell(m_texts.Text("IDS_TIP_DOWNLOAD_FILE_NOT_FIND"));
    return false;
  }
  // Everything the worker needs is copied now: it never reads the window.
  Ostrel::ExportJob job{std::move(vecItems), strFolder, m_vecDevices[nDevice].second,
                        m_pFormat->currentIndex() == 1, static_cast<int64_t>(std::time(nullptr))};
  const Ostrel::eStartResult eResult = m_pExporter->Start(std::move(job));
  if (eResult == Ostrel::eStartResult::eNoAviIndex) {
    Tell(m_texts.Text("IDS_TIP_AVI_EXPORT_BUSY"));
    return false;
  }
  if (eResult != Ostrel::eStartResult::eStarted) return false;
  m_pStartButton->hide();
  m_pStopButton->show();
  return true;
}

// Returns false when the user declines or the worker has not ended within the limit; closeEvent
// then keeps the window open.
bool CFileEditDlg::OnStop() {
  if (!Ask(m_texts.Text("IDS_TIP_REALLY_INTERRUPT_DOWNLOAD"))) return false;
  QElapsedTimer elapsed;
  elapsed.start();
  // A wait of 0 asks the worker to stop without blocking the window.
  bool bEnded = m_pExporter->Stop(0);
  // The window keeps running while the worker ends (its last reports are queued calls).
  while (!bEnded && elapsed.elapsed() < kStopWaitMs) {
    // Each round handles events for up to 20 ms and then waits up to 20 ms for the worker. If both
    // slices are used up, the 10,000 ms allow about 250 rounds.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    bEnded = m_pExporter->Stop(20);
  }
  // Needed here because OnFinished returns early for a cancelled export and leaves the buttons
  // alone.
  if (bEnded) ShowIdle();
  return bEnded;
}

void CFileEditDlg::OnBackground() {
  // A short export may already have ended when the badge comes up: it shows its last counter.
  if (!m_pExporter->Running() && !OnStart()) return;
  if (m_pBadge == nullptr) m_pBadge = new CSuspendDlg(*this);
  // Before the first report the label still holds its idle dashes, which the badge shows as "0/0".
  m_pBadge->SetCounter(m_pCounter->text() == "--/--" ? "0/0" : m_pCounter->text());
  m_pBadge->show();
  hide();
}

void CFileEditDlg::OnProgressTimer() {
  const int nPercent = m_pExporter->Percent();
  if (nPercent < 0) return;
  // QProgressBar ignores values above its maximum. Cutting 103 to 100 fills the bar instead of
  // leaving it at its previous value.
  m_pProgress->setValue(std::min(nPercent, 100));
  if (m_pBadge != nullptr) m_pBadge->SetPercent(nPercent);
}

// The outcome is stored before the cancel test, so a cancelled run is recorded too, though it
// brings no message.
void CFileEditDlg::OnFinished(const Ostrel::ExportOutcome& outcome) {
  m_lastOutcome = outcome;
  if (outcome.m_bCancelled) return;
  // Comes before the message, whose box blocks this method until it is dismissed; the buttons
  // behind it already show the idle state.
  ShowIdle();
  if (outcome.m_vecFailed.empty()) {
    Tell(m_texts.Text("IDS_TIP_DOWNLOAD_FILE_COMPLETE"));
    return;
  }
  // Failures are named, never reported as a success.
  QString strMessage = m_texts.Text("IDS_TIP_DOWNLOAD_FILE_FAILED");
  for (const std::string& strFile : outcome.m_vecFailed) strMessage += "\n" + QString::fromStdString(strFile);
  Tell(strMessage);
}

// Scales the design places to the current size, dropping fractions. At 1124 x 343 the factors are
// 2 and 1, so the device box (150, 60, 364, 23) becomes (300, 60, 728, 23).
void CFileEditDlg::resizeEvent(QResizeEvent*) {
  const double dX = width() / 562.0;
  const double dY = height() / 343.0;
  for (const auto& [pWidget, rect] : m_vecPlaces) {
    pWidget->setGeometry(QRect(static_cast<int>(rect.x() * dX), static_cast<int>(rect.y() * dY),
                               static_cast<int>(rect.width() * dX), static_cast<int>(rect.height() * dY)));
  }
  // Not scaled: it stays 24 pixels square and 4 pixels from the top and right edges.
  m_pClose->setGeometry(width() - 28, 4, 24, 24);
}

void CFileEditDlg::closeEvent(QCloseEvent* pEvent) {
  if (m_pExporter->Running() && !OnStop()) {
    pEvent->ignore();
    return;
  }
  // Stopped only once the close is certain; after a refused close the timer keeps updating the
  // progress.
  m_timer.stop();
  pEvent->accept();
}

}  // namespace OstrelUi
