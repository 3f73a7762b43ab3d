/*
 * Runs one disk operation behind a dialog that stays open until the operation may close, and lets
 * the user pick how long a disk group keeps its data. The operation starts once its dialog is
 * shown; from then on a posted notice and a one-second timer both lead to ShowOutcome, which acts
 * only when m_pRun allows closing. The same test guards done(), so the buttons and the close box
 * follow the state of the run. The retention dialog only holds the chosen value; its caller reads
 * it and sends it.
 */
#include "CDiskDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "CWidgetTextTarget.h"
#include "ControlUtilities.h"
#include "DiskBlock.h"
#include "PageSupport.h"

namespace NvrConfig {

CDiskOperationDialog::CDiskOperationDialog(NCL::ICiu& ciu, int32_t hUser, eDiskOperation eOperation, uint32_t dwParam1,
                                           uint32_t dwParam2, uint32_t dwParam3, const std::string& strName,
                                           QWidget* pParent)
    : QDialog(pParent), m_pRun(std::make_unique<CDiskOperationRun>(ciu, hUser, eOperation, dwParam1, dwParam2, dwParam3)) {
  auto* pLayout = new QVBoxLayout(this);
  m_pTip = new QLabel(this);
  NvrCommon::SetControlId(m_pTip, 1036);
  m_pTip->setAlignment(Qt::AlignCenter);
  m_pTip->setMinimumWidth(280);
  m_pOk = new QPushButton(QStringLiteral("确定"), this);
  NvrCommon::SetControlId(m_pOk, 1);
  pLayout->addWidget(m_pTip);
  pLayout->addWidget(m_pOk, 0, Qt::AlignHCenter);
  ApplyPageTexts(this, "IDD_DEVICE_DISK_PRARTITION_OPERATE_DLG");
  const char* pszName = DiskOperationNameKey(eOperation);
  // An operation without a name key gets an empty title and an empty first part in the tip. Title
  // and tip are set after ApplyPageTexts, so the page's texts cannot replace them.
  const QString strOperation = pszName != nullptr ? PageText(pszName, pszName) : QString();
  setWindowTitle(strOperation);
  // The tip: the operation and the partition it works on.
  m_pTip->setText(FormatText(PageText("IDS_DISK_PARTITION_OPERATION_TIP_FORMAT", "%s %s"),
                             {strOperation, QString::fromStdString(strName)}));
  m_pOk->setEnabled(false);
  connect(m_pOk, &QPushButton::clicked, this, &CDiskOperationDialog::accept);

  // The result comes on the library's event thread: it only posts a call to this dialog, which
  // is dropped when the dialog is gone by then.
  QPointer<CDiskOperationDialog> pSelf(this);
  m_pRun->SetNotifier([pSelf] {
    QMetaObject::invokeMethod(qApp, [pSelf] {
      if (pSelf) pSelf->ShowOutcome();
    }, Qt::QueuedConnection);
  });
  // The timer passes the time and the link state to the run, so a wait can end without any event
  // from the device.
  m_pCheck = new QTimer(this);
  m_pCheck->setInterval(1000);
  connect(m_pCheck, &QTimer::timeout, this, [this] {
    m_pRun->Check(std::chrono::steady_clock::now(), NvrCommon::IsDeviceOnline());
    ShowOutcome();
  });
}

CDiskOperationDialog::~CDiskOperationDialog() = default;

void CDiskOperationDialog::showEvent(QShowEvent* pEvent) {
  QDialog::showEvent(pEvent);
  // The zero timer lets the show event finish before the operation starts. A dialog can be shown
  // more than once, so OnStart tests the flag again and clears it before it starts the run.
  if (m_bStartPending) QTimer::singleShot(0, this, &CDiskOperationDialog::OnStart);
}

void CDiskOperationDialog::OnStart() {
  if (!m_bStartPending) return;
  m_bStartPending = false;
  // If Start returns false the timer stays off, and the direct ShowOutcome call is what shows a
  // result that is already final.
  if (m_pRun->Start()) m_pCheck->start();
  ShowOutcome();
}

void CDiskOperationDialog::ShowOutcome() {
  // Reached from the notice, the timer and OnStart, in whichever order they come; until the run
  // may close, the call changes nothing.
  if (!m_pRun->MayClose()) return;
  m_pCheck->stop();
  m_pTip->setText(PageText(m_pRun->MessageKey(), m_pRun->MessageKey()));
  m_pOk->setEnabled(true);
}

void CDiskOperationDialog::done(int nResult) {
  // While the device works on it, neither OK nor Cancel nor the close box ends the dialog.
  if (!m_pRun->MayClose()) return;
  // The result comes from the run and not from the caller: OK after a failed operation still gives
  // Rejected.
  QDialog::done(m_pRun->Succeeded() ? QDialog::Accepted : QDialog::Rejected);
  (void)nResult;
}

void CDiskOperationDialog::reject() { done(QDialog::Rejected); }

CDiskGroupSetupDialog::CDiskGroupSetupDialog(int32_t nGroupType, int32_t nKeepTime, QWidget* pParent)
    : QDialog(pParent), m_nKeepTime(nKeepTime) {
  auto* pForm = new QFormLayout(this);
  auto* pType = new QLabel(QString::fromStdString(GroupName(nGroupType)), this);
  NvrCommon::SetControlId(pType, 1030);
  m_pList = new QComboBox(this);
  NvrCommon::SetControlId(m_pList, 1091);
  const std::pair<const char*, const char*> aTimes[5] = {{"IDS_DISK_GROUP_DATA_KEEP_TIME_0", "满时覆盖"},
                                                         {"IDS_DISK_GROUP_DATA_KEEP_TIME_1", "1天"},
                                                         {"IDS_DISK_GROUP_DATA_KEEP_TIME_2", "2天"},
                                                         {"IDS_DISK_GROUP_DATA_KEEP_TIME_3", "7天"},
                                                         {"IDS_DISK_GROUP_DATA_KEEP_TIME_4", "满时停止"}};
  // Each entry carries its retention value as item data, so accept() needs no conversion from
  // index to value.
  for (int n = 0; n < 5; ++n) m_pList->addItem(PageText(aTimes[n].first, aTimes[n].second), IndexToKeepTime(n));
  m_pList->setCurrentIndex(KeepTimeToIndex(nKeepTime));
  auto* pTypeLabel = new QLabel(QStringLiteral("盘组:"), this);
  NvrCommon::SetControlId(pTypeLabel, 7270);
  auto* pTimeLabel = new QLabel(QStringLiteral("保持时间:"), this);
  NvrCommon::SetControlId(pTimeLabel, 7271);
  pForm->addRow(pTypeLabel, pType);
  pForm->addRow(pTimeLabel, m_pList);
  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  NvrCommon::SetControlId(pButtons->button(QDialogButtonBox::Ok), 1);
  NvrCommon::SetControlId(pButtons->button(QDialogButtonBox::Cancel), 2);
  pForm->addRow(pButtons);
  connect(pButtons, &QDialogButtonBox::accepted, this, &CDiskGroupSetupDialog::accept);
  connect(pButtons, &QDialogButtonBox::rejected, this, &CDiskGroupSetupDialog::reject);
  ApplyPageTexts(this, "IDD_DEVICE_DISKGROUP_SETUP_DLG");
}

void CDiskGroupSetupDialog::accept() {
  // With no entry selected the value passed to the constructor stays; reading the data then would
  // give 0.
  if (m_pList->currentIndex() >= 0) m_nKeepTime = m_pList->currentData().toInt();
  QDialog::accept();
}

}  // namespace NvrConfig
