#include "CFileEditDlg.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeEdit>
#include <ctime>

#include "DeviceNames.h"

namespace OstrelUi {

namespace {

constexpr int kProgressMs = 300;
// How long stop and close wait for the worker while the window keeps running.
constexpr int kStopWaitMs = 10000;

Ostrel::BarTime BarTimeOf(const QTime& time) { return Ostrel::BarTime{time.hour(), time.minute(), time.second(), 0}; }

}  // namespace

CSuspendDlg::CSuspendDlg(CFileEditDlg& owner)
    : QWidget(&owner, Qt::Tool | Qt::FramelessWindowHint), m_owner(owner) {
  resize(54, 44);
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
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.drawText(QRect(QPoint(3, 3), QPoint(30, 20)), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                   m_strCounter);
  painter.drawText(QRect(QPoint(23, 23), QPoint(50, 40)), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                   QString("%1%").arg(m_nPercent));
}

void CSuspendDlg::mousePressEvent(QMouseEvent* pEvent) {
  m_pointDrag = pEvent->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CSuspendDlg::mouseMoveEvent(QMouseEvent* pEvent) {
  if (pEvent->buttons() & Qt::LeftButton) move(pEvent->globalPosition().toPoint() - m_pointDrag);
}

void CSuspendDlg::mouseDoubleClickEvent(QMouseEvent*) {
  m_owner.show();
  hide();
}

CFileEditDlg::CFileEditDlg(const std::string& strDataRoot, const Ostrel::CalendarDate& stDay,
                           Ostrel::eExportMode eMode, QWidget* pParent)
    : QDialog(pParent), m_strDataRoot(strDataRoot), m_stDay(stDay), m_eMode(eMode) {
  const bool bCut = eMode == Ostrel::eExportMode::eCut;
  setWindowTitle(bCut ? tr("Record cut") : tr("Record download"));
  m_pExporter = std::make_unique<Ostrel::CClipExporter>(m_keyFrames, m_avi, Ostrel::CNumberPool::CutPorts(),
                                                        Ostrel::CNumberPool::AviIndexes());
  // The worker's reports come back to the window's thread.
  m_pExporter->m_fnCounter = [this](int32_t nOrdinal, int32_t nCount) {
    QMetaObject::invokeMethod(this, [this, nOrdinal, nCount] {
      const QString strCounter = QString("%1/%2").arg(nOrdinal).arg(nCount);
      m_pCounter->setText(strCounter);
      if (m_pBadge != nullptr) m_pBadge->SetCounter(strCounter);
    }, Qt::QueuedConnection);
  };
  m_pExporter->m_fnFinished = [this](const Ostrel::ExportOutcome& outcome) {
    QMetaObject::invokeMethod(this, [this, outcome] { OnFinished(outcome); }, Qt::QueuedConnection);
  };

  m_pDevices = new QComboBox(this);
  for (const auto& [strChannel, strName] : Ostrel::ReadDeviceNames(strDataRoot + "/config/DeviceInfo.xml")) {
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
  m_pFolder->setReadOnly(true);
  auto* pBrowse = new QPushButton("...", this);
  m_pFormat = new QComboBox(this);
  m_pFormat->addItems({"mp4(*.mp4)", "avi(*.avi)"});
  m_pStartButton = new QPushButton(bCut ? tr("Start cut") : tr("Start download"), this);
  m_pStopButton = new QPushButton(bCut ? tr("Stop cut") : tr("Stop download"), this);
  m_pBackButton = new QPushButton(tr("Background"), this);
  m_pCounter = new QLabel("--/--", this);
  m_pProgress = new QProgressBar(this);
  m_pProgress->setRange(0, 100);

  auto* pGrid = new QGridLayout(this);
  pGrid->addWidget(new QLabel(tr("Device"), this), 0, 0);
  pGrid->addWidget(m_pDevices, 0, 1, 1, 2);
  pGrid->addWidget(new QLabel(tr("Date"), this), 1, 0);
  pGrid->addWidget(pDate, 1, 1, 1, 2);
  pGrid->addWidget(new QLabel(tr("Start time"), this), 2, 0);
  pGrid->addWidget(m_pStart, 2, 1, 1, 2);
  pGrid->addWidget(new QLabel(tr("End time"), this), 3, 0);
  pGrid->addWidget(m_pEnd, 3, 1, 1, 2);
  pGrid->addWidget(new QLabel(tr("Storage folder"), this), 4, 0);
  pGrid->addWidget(m_pFolder, 4, 1);
  pGrid->addWidget(pBrowse, 4, 2);
  pGrid->addWidget(new QLabel(tr("File type"), this), 5, 0);
  pGrid->addWidget(m_pFormat, 5, 1, 1, 2);
  pGrid->addWidget(m_pCounter, 6, 0);
  pGrid->addWidget(m_pProgress, 6, 1, 1, 2);
  pGrid->addWidget(m_pStartButton, 7, 1);
  pGrid->addWidget(m_pStopButton, 7, 1);
  pGrid->addWidget(m_pBackButton, 7, 2);
  resize(562, 343);

  connect(pBrowse, &QPushButton::clicked, this, [this] {
    const QString strFolder = QFileDialog::getExistingDirectory(this, tr("Storage folder"), m_pFolder->text());
    if (!strFolder.isEmpty()) m_pFolder->setText(strFolder);
  });
  connect(m_pStartButton, &QPushButton::clicked, this, [this] { OnStart(); });
  connect(m_pStopButton, &QPushButton::clicked, this, [this] { OnStop(); });
  connect(m_pBackButton, &QPushButton::clicked, this, [this] { OnBackground(); });
  m_timer.setInterval(kProgressMs);
  connect(&m_timer, &QTimer::timeout, this, [this] { OnProgressTimer(); });
  m_timer.start();
  ShowIdle();
}

CFileEditDlg::~CFileEditDlg() {
  m_timer.stop();
  // The worker ends before the window goes; reports it queued are dropped with the window.
  m_pExporter->Stop(kStopWaitMs);
  m_pExporter.reset();
}

bool CFileEditDlg::Ask(const QString& strQuestion) {
  if (m_fnAsk) return m_fnAsk(strQuestion);
  return QMessageBox::question(this, tr("Prompt"), strQuestion) == QMessageBox::Yes;
}

void CFileEditDlg::Tell(const QString& strMessage) {
  if (m_fnTell) {
    m_fnTell(strMessage);
    return;
  }
  QMessageBox::information(this, tr("Prompt"), strMessage);
}

void CFileEditDlg::ShowIdle() {
  m_pCounter->setText("--/--");
  m_pProgress->setValue(0);
  m_pStartButton->show();
  m_pStopButton->hide();
}

bool CFileEditDlg::OnStart() {
  if (m_pExporter->Running()) return false;
  const std::string strFolder = m_pFolder->text().toStdString();
  const int nDevice = m_pDevices->currentIndex();
  if (strFolder.empty()) {
    Tell(tr("The file storage path is not set."));
    return false;
  }
  std::vector<Ostrel::ExportItem> vecItems;
  const Ostrel::ExportRange stRange{m_stDay.m_nYear, m_stDay.m_nMonth, m_stDay.m_nDay, BarTimeOf(m_pStart->time()),
                                    BarTimeOf(m_pEnd->time())};
  const Ostrel::CRecordIndexReader index(m_strDataRoot + "/config/db/record");
  // Without a device there is nothing to export.
  if (nDevice < 0 || Ostrel::PlanExport(index, strFolder, m_vecDevices[nDevice].first, stRange, m_eMode, &vecItems) !=
                         Ostrel::ePlanResult::eOk) {
    Tell(tr("No record file was found."));
    return false;
  }
  // Everything the worker needs is copied now: it never reads the window.
  Ostrel::ExportJob job{std::move(vecItems), strFolder, m_vecDevices[nDevice].second,
                        m_pFormat->currentIndex() == 1, static_cast<int64_t>(std::time(nullptr))};
  const Ostrel::eStartResult eResult = m_pExporter->Start(std::move(job));
  if (eResult == Ostrel::eStartResult::eNoAviIndex) {
    Tell(tr("Too many AVI exports are running; try again when one has ended."));
    return false;
  }
  if (eResult != Ostrel::eStartResult::eStarted) return false;
  m_pStartButton->hide();
  m_pStopButton->show();
  return true;
}

bool CFileEditDlg::OnStop() {
  if (!Ask(tr("Really interrupt the export?"))) return false;
  QElapsedTimer elapsed;
  elapsed.start();
  bool bEnded = m_pExporter->Stop(0);
  // The window keeps running while the worker ends (its last reports are queued calls).
  while (!bEnded && elapsed.elapsed() < kStopWaitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    bEnded = m_pExporter->Stop(20);
  }
  if (bEnded) ShowIdle();
  return bEnded;
}

void CFileEditDlg::OnBackground() {
  // A short export may already have ended when the badge comes up: it shows its last counter.
  if (!m_pExporter->Running() && !OnStart()) return;
  if (m_pBadge == nullptr) m_pBadge = new CSuspendDlg(*this);
  m_pBadge->SetCounter(m_pCounter->text() == "--/--" ? "0/0" : m_pCounter->text());
  m_pBadge->show();
  hide();
}

void CFileEditDlg::OnProgressTimer() {
  const int nPercent = m_pExporter->Percent();
  if (nPercent < 0) return;
  m_pProgress->setValue(std::min(nPercent, 100));
  if (m_pBadge != nullptr) m_pBadge->SetPercent(nPercent);
}

void CFileEditDlg::OnFinished(const Ostrel::ExportOutcome& outcome) {
  m_lastOutcome = outcome;
  if (outcome.m_bCancelled) return;
  ShowIdle();
  if (outcome.m_vecFailed.empty()) {
    Tell(tr("The export is complete."));
    return;
  }
  // Failures are named, never reported as a success.
  QString strMessage = tr("The export ended; these files could not be exported:");
  for (const std::string& strFile : outcome.m_vecFailed) strMessage += "\n" + QString::fromStdString(strFile);
  Tell(strMessage);
}

void CFileEditDlg::closeEvent(QCloseEvent* pEvent) {
  if (m_pExporter->Running() && !OnStop()) {
    pEvent->ignore();
    return;
  }
  m_timer.stop();
  pEvent->accept();
}

}  // namespace OstrelUi
