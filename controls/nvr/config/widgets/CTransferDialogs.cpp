/*
 * Moves files between the PC and the device through two dialogs, one that exports into a chosen
 * folder and one that uploads a chosen file. In both, browsing enables the start button, starting
 * hands the path and a report context to the run object, and the library's reports return as
 * queued calls into OnBlock or OnStatus. The run object turns each report into a state, and the
 * dialog translates that state into texts, progress and button states. Import and upgrade share
 * the upload dialog; a constant table entry chosen in its constructor supplies the ids, texts and
 * file type.
 */
#include "CTransferDialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "CWidgetTextTarget.h"
#include "ControlUtilities.h"
#include "PageSupport.h"

namespace NvrConfig {

namespace {

// Passes a library thread's report to the dialog's own thread; dropped once the dialog is gone.
template <typename TDialog, typename TCall>
CTransferReports::Sink PostingSink(TDialog* pDialog, TCall fnCall) {
  // The guarded pointer is made here, while the dialog is certainly alive, and copied into both
  // lambdas in place of the raw pointer.
  QPointer<TDialog> pSelf(pDialog);
  return [pSelf, fnCall](int64_t nFirst, int64_t nSecond) {
    // Posted to the application object, not to the dialog, because the reporting thread must not
    // touch a dialog that may be going away. The pointer is tested inside the queued call, on the
    // thread that also destroys the dialog, so it cannot become null between the test and the
    // call.
    QMetaObject::invokeMethod(qApp, [pSelf, fnCall, nFirst, nSecond] {
      if (pSelf) fnCall(pSelf.data(), nFirst, nSecond);
    }, Qt::QueuedConnection);
  };
}


QProgressBar* MakeBar(QWidget* pParent, int32_t nId) {
  auto* pBar = new QProgressBar(pParent);
  NvrCommon::SetControlId(pBar, nId);
  // The range is whole percent, so OnStatus can set Percent() without scaling.
  pBar->setRange(0, 100);
  pBar->setValue(0);
  pBar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: #41D744; }"));
  return pBar;
}

QPushButton* MakeButton(QWidget* pParent, int32_t nId, const char* pszText) {
  auto* pButton = new QPushButton(QString::fromUtf8(pszText), pParent);
  NvrCommon::SetControlId(pButton, nId);
  return pButton;
}

}  // namespace

// Holds what differs between import and upgrade. Its two constants are also compared by address in
// OnStart and OnStatus, so a dialog must refer to one of them and never to a copy.
struct tagUploadKind {
  const char* pszCaption;
  const char* pszDialogKey;
  uint32_t dwFileType;
  int32_t anIds[6];  // path, status, bar, browse, start, stop
  // Browse, start and stop, in the same order as the last three entries of anIds.
  const char* apszButtons[3];
  // The file chooser's kind: its name's key, the built-in name and the pattern, which is never
  // translated.
  const char* pszFilterKey;
  const char* pszFilterDefault;
  const char* pszFilterPattern;
  const char* pszConnectFailedKey;   // box
  const char* pszPercentKey;         // "%d"
  const char* pszFinishedKey;        // status line
  const char* pszFinishedBoxKey;
  const char* pszFailedKey;          // box, followed by the reason
  const char* pszStoppedKey;
};

namespace {

constexpr int32_t kUpgradeRight = 4;
constexpr uint32_t kUpgradeStartFailedText = 4158;

// Filled by position, so the values must follow the member order of tagUploadKind. A swapped pair
// of keys would still compile, because neighbouring members are plain strings too.
const tagUploadKind kImport = {"导入系统参数", "IDD_DEVICE_IMPORT_DLG", kTransferConfiguration,
                               {511, 1317, 1318, 512, 513, 514}, {"浏览", "开始导入", "终止导入"},
                               "IDS_DEVICE_SYS_FILTER_XML", "XML 文件", " (*.xml)", "IDS_DEVICE_SYS_PAGE_IMPORT01", "IDS_DEVICE_SYS_PAGE_IMPORT05",
                               "IDS_DEVICE_SYS_PAGE_IMPORT02", "IDS_DEVICE_SYS_TIP2", "IDS_DEVICE_SYS_PAGE_IMPORT06",
                               "IDS_DEVICE_SYS_PAGE_IMPORT08"};
const tagUploadKind kUpgrade = {"系统升级", "IDD_DEVICE_UPDATE_DLG", kTransferFirmware,
                                {555, 556, 557, 558, 559, 3}, {"浏览", "开始升级", "终止升级"},
                                "IDS_DEVICE_SYS_FILTER_UPGRADE", "压缩文件", " (*.gz)", "IDS_FAILEDSTARTUPGRADE", "IDS_UPGRADINGPERCENT",
                                "IDS_SUCCEEDUPGRADE", "IDS_UPGRADETOREBOOT", "IDS_FAILEDUPGRADE",
                                "IDS_USERCANCELUPGRADE"};

}  // namespace

// Uses the library interface and the login that the NVR pages share.
CExportDialog::CExportDialog(QWidget* pParent) : CExportDialog(PageCiu(), PageUser(), pParent) {}

// An export report carries its meaning in the first number, the block length; the second is
// ignored. Passing this to the sink is possible here because the QDialog base is already
// constructed.
CExportDialog::CExportDialog(NCL::ICiu& ciu, int32_t hUser, QWidget* pParent)
    : QDialog(pParent), m_run(ciu, hUser),
      m_reports(PostingSink(this, [](CExportDialog* pDialog, int64_t nLength, int64_t) { pDialog->OnBlock(nLength); })) {
  // Read only when an export starts, so a replacement clock can be put in at any time before that.
  m_fnNow = &PcLocalTime;
  setWindowTitle(QString::fromUtf8("导出系统参数"));
  auto* pGrid = new QGridLayout(this);
  m_pFolder = new QLineEdit(this);
  NvrCommon::SetControlId(m_pFolder, 525);
  // The folder can come only from the chooser, which is what lets OnStart take the text as it is.
  m_pFolder->setReadOnly(true);
  m_pStatus = new QLabel(this);
  NvrCommon::SetControlId(m_pStatus, 1319);
  m_pReceived = new QLineEdit(this);
  NvrCommon::SetControlId(m_pReceived, 1321);
  m_pReceived->setReadOnly(true);
  m_pBrowse = MakeButton(this, 526, "浏览");
  m_pStart = MakeButton(this, 527, "开始导出");
  m_pStop = MakeButton(this, 528, "终止导出");
  pGrid->addWidget(IdLabel(this, 7257, "导出文件路径:"), 0, 0);
  pGrid->addWidget(m_pFolder, 0, 1);
  pGrid->addWidget(m_pBrowse, 0, 2);
  pGrid->addWidget(IdLabel(this, 7214, "状    态:"), 1, 0);
  pGrid->addWidget(m_pStatus, 1, 1);
  pGrid->addWidget(m_pStart, 1, 2);
  pGrid->addWidget(IdLabel(this, 7256, "进    度:"), 2, 0);
  pGrid->addWidget(m_pReceived, 2, 1);
  pGrid->addWidget(m_pStop, 2, 2);
  ApplyPageTexts(this, "IDD_DEVICE_OUTPORT_DLG");
  // Set after ApplyPageTexts, so the idle text is the one that shows whatever the page texts put
  // there.
  m_pStatus->setText(PageText("IDS_MSGIDLE", "空闲..."));
  m_pStart->setEnabled(false);
  m_pStop->setEnabled(false);
  connect(m_pBrowse, &QPushButton::clicked, this, &CExportDialog::OnBrowse);
  connect(m_pStart, &QPushButton::clicked, this, &CExportDialog::OnStart);
  connect(m_pStop, &QPushButton::clicked, this, &CExportDialog::OnStop);
}

void CExportDialog::OnBrowse() {
  const QString strFolder = PagePrompts().fnFolder(this);
  // An empty answer means nothing was chosen; the earlier folder and the button states stay.
  if (strFolder.isEmpty()) return;
  m_pFolder->setText(strFolder);
  m_pStart->setEnabled(true);
}

// The common end of a finished, failed or stopped export. Start can be enabled without looking at
// the folder, since a run begins only after one was chosen.
void CExportDialog::Idle() {
  m_pStop->setEnabled(false);
  m_pStart->setEnabled(true);
  m_pBrowse->setEnabled(true);
}

void CExportDialog::OnStart() {
  // The path is built afresh at each start from the folder and the current local time, so starting
  // again does not reuse the earlier string.
  const std::string strPath = ExportFilePath(m_pFolder->text().toStdString(), m_fnNow());
  // A path that does not fit the request is refused rather than cut to another file's name.
  if (strPath.empty() || !m_run.Start(strPath, m_reports.Context())) {
    PagePrompts().fnTell(this, "IDS_DEVICE_SYS_PAGE_OUTPORT01");
    return;
  }
  // Set only once the run has started, so ExportedPath() keeps its previous value after a refused
  // start. The buttons also change only from here on, which leaves a refused dialog ready for
  // another try.
  m_strPath = QString::fromStdString(strPath);
  m_pStop->setEnabled(true);
  m_pStart->setEnabled(false);
  m_pBrowse->setEnabled(false);
}

// Hands the block to the run and shows the state that comes back. It changes widgets, so it has to
// run on the dialog's thread, which the posting sink arranges.
void CExportDialog::OnBlock(int64_t nLength) {
  switch (m_run.OnBlock(nLength)) {
    case CExportRun::eState::eRunning:
      m_pStatus->setText(PageText("IDS_DEVICE_SYS_PAGE_OUTPORT05"));
      m_pReceived->setText(QString::fromStdString(m_run.KilobyteText()));
      return;
    case CExportRun::eState::eFinished:
      m_pStatus->setText(PageText("IDS_DEVICE_SYS_PAGE_OUTPORT02"));
      // The buttons are restored before the prompt, so the dialog is ready for another export when
      // the message appears.
      Idle();
      PagePrompts().fnTell(this, "IDS_DEVICE_SYS_PAGE_OUTPORT03");
      return;
    case CExportRun::eState::eFailed:
      // The device failed or the link was lost: told, and the dialog can start again.
      m_pStatus->setText(PageText("IDS_DEVICE_SYS_PAGE_OUTPORT09"));
      Idle();
      PagePrompts().fnTell(this, "IDS_DEVICE_SYS_PAGE_OUTPORT09");
      return;
    case CExportRun::eState::eIdle:
      return;  // a block reported before a stop
  }
}

void CExportDialog::OnStop() {
  // The run is stopped before the texts change, so a block still in the queue is answered as idle
  // and cannot overwrite the stopped text.
  m_run.Stop();
  Idle();
  m_pStatus->setText(PageText("IDS_DEVICE_SYS_PAGE_OUTPORT08"));
  // Only a stop clears the received amount; after a finish or a failure the last figure stays
  // visible.
  m_pReceived->clear();
}

CUploadDialog::CUploadDialog(eKind eWhich, QWidget* pParent) : CUploadDialog(eWhich, PageCiu(), PageUser(), pParent) {}

// The file type passed to m_run is read through m_kind, so m_kind must stay declared before m_run
// in the class: members are initialised in declaration order, not in the order written here.
CUploadDialog::CUploadDialog(eKind eWhich, NCL::ICiu& ciu, int32_t hUser, QWidget* pParent)
    : QDialog(pParent), m_kind(eWhich == eKind::eImport ? kImport : kUpgrade),
      m_run(ciu, hUser, m_kind.dwFileType),
      m_reports(PostingSink(this, [](CUploadDialog* pDialog, int64_t nStatus, int64_t nBytes) {
        pDialog->OnStatus(nStatus, nBytes);
      })) {
  setWindowTitle(QString::fromUtf8(m_kind.pszCaption));
  auto* pGrid = new QGridLayout(this);
  m_pPath = new QLineEdit(this);
  NvrCommon::SetControlId(m_pPath, m_kind.anIds[0]);
  m_pPath->setReadOnly(true);
  m_pStatus = new QLabel(this);
  NvrCommon::SetControlId(m_pStatus, m_kind.anIds[1]);
  m_pProgress = MakeBar(this, m_kind.anIds[2]);
  m_pBrowse = MakeButton(this, m_kind.anIds[3], m_kind.apszButtons[0]);
  m_pStart = MakeButton(this, m_kind.anIds[4], m_kind.apszButtons[1]);
  m_pStop = MakeButton(this, m_kind.anIds[5], m_kind.apszButtons[2]);
  pGrid->addWidget(eWhich == eKind::eImport ? IdLabel(this, 7255, "导入文件:") : IdLabel(this, 7258, "升级文件:"), 0, 0);
  pGrid->addWidget(m_pPath, 0, 1);
  pGrid->addWidget(m_pBrowse, 0, 2);
  pGrid->addWidget(IdLabel(this, 7214, "状    态:"), 1, 0);
  pGrid->addWidget(m_pStatus, 1, 1);
  pGrid->addWidget(m_pStart, 1, 2);
  pGrid->addWidget(IdLabel(this, 7256, "进    度:"), 2, 0);
  pGrid->addWidget(m_pProgress, 2, 1);
  pGrid->addWidget(m_pStop, 2, 2);
  ApplyPageTexts(this, m_kind.pszDialogKey);
  m_pStatus->setText(PageText("IDS_MSGIDLE", "空闲..."));
  m_pStart->setEnabled(false);
  m_pStop->setEnabled(false);
  connect(m_pBrowse, &QPushButton::clicked, this, &CUploadDialog::OnBrowse);
  connect(m_pStart, &QPushButton::clicked, this, &CUploadDialog::OnStart);
  connect(m_pStop, &QPushButton::clicked, this, &CUploadDialog::OnStop);
}

void CUploadDialog::OnBrowse() {
  // The translated name and the fixed pattern are joined into one filter; with the built-in import
  // name this gives "XML 文件 (*.xml)".
  const QString strPath = PagePrompts().fnOpenPath(
      this, PageText(m_kind.pszFilterKey, m_kind.pszFilterDefault) + QString::fromUtf8(m_kind.pszFilterPattern));
  if (strPath.isEmpty()) return;
  // The length goes into a local first, so a refused file leaves the previously accepted path and
  // length in place.
  uint64_t qwLength = 0;
  // A file that cannot be read, an empty one or a path too long for the request is refused here.
  if (!CheckUploadFile(strPath.toStdString(), qwLength)) {
    PagePrompts().fnTell(this, "IDS_DEVICE_SYS_PAGE_FILEUNREADABLE");
    return;
  }
  // Path and length are replaced together, because OnStart sends them as a pair.
  m_qwLength = qwLength;
  m_pPath->setText(strPath);
  m_pStart->setEnabled(true);
}

// Also empties the bar, so whoever wants the final progress to be seen must call this last.
void CUploadDialog::Idle() {
  m_pStop->setEnabled(false);
  m_pStart->setEnabled(true);
  m_pBrowse->setEnabled(true);
  m_pProgress->setValue(0);
}

void CUploadDialog::OnStart() {
  // Only the upgrade asks for a right; an import goes straight to the start. The check comes
  // before anything is sent or changed.
  if (&m_kind == &kUpgrade && !PagePrompts().fnHasRight(kUpgradeRight)) {
    PagePrompts().fnTell(this, "IDS_NORIGHT");
    return;
  }
  if (!m_run.Start(m_pPath->text().toStdString(), m_qwLength, m_reports.Context())) {
    // The upgrade's status line takes the module's own text; the import's, the box's text.
    m_pStatus->setText(&m_kind == &kUpgrade ? QString::fromStdString(NvrCommon::LoadResString(kUpgradeStartFailedText))
                                            : PageText(m_kind.pszConnectFailedKey));
    PagePrompts().fnTell(this, m_kind.pszConnectFailedKey);
    return;
  }
  // Reached only when the run has started. Browse is locked as well, so the path and length cannot
  // change during the transfer.
  m_pStop->setEnabled(true);
  m_pStart->setEnabled(false);
  m_pBrowse->setEnabled(false);
}

// The run interprets the raw status and byte count; Percent() and ReasonKey() are read afterwards,
// when they reflect this report.
void CUploadDialog::OnStatus(int64_t nStatus, int64_t nBytes) {
  switch (m_run.OnStatus(nStatus, nBytes)) {
    case CUploadRun::eReport::eNothing:
      return;
    case CUploadRun::eReport::ePercent:
      // The same number feeds both controls: at 42 the text is formatted with "42" and the bar is
      // set to 42.
      m_pStatus->setText(FormatText(PageText(m_kind.pszPercentKey, "%d%%"), {QString::number(m_run.Percent())}));
      m_pProgress->setValue(m_run.Percent());
      return;
    case CUploadRun::eReport::eFinished:
      m_pStatus->setText(PageText(m_kind.pszFinishedKey));
      m_pProgress->setValue(100);
      PagePrompts().fnTell(this, m_kind.pszFinishedBoxKey);
      // Called after the prompt, unlike in the export, because it sets the bar back to 0 and would
      // otherwise remove the 100 set above before the user is told.
      Idle();
      return;
    case CUploadRun::eReport::eFailed: {
      m_pStatus->setText(&m_kind == &kImport ? PageText("IDS_DEVICE_SYS_PAGE_IMPORT09")
                                             : QString::fromStdString(NvrCommon::LoadResString(4165)));
      Idle();
      QString strText = PageText(m_kind.pszFailedKey);
      // A null key means there is no particular reason, and the general failure text stands alone;
      // otherwise the reason is appended directly, with no separator added.
      if (const char* pszReason = m_run.ReasonKey()) strText += PageText(pszReason);
      PagePrompts().fnTellText(this, strText);
      return;
    }
  }
}

void CUploadDialog::OnStop() {
  // Path and length are kept, so after Idle() the same file can be started again without browsing.
  m_run.Stop();
  Idle();
  m_pStatus->setText(PageText(m_kind.pszStoppedKey));
}

}  // namespace NvrConfig
