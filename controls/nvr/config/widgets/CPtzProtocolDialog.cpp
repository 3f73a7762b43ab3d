/*
 * Installs and uninstalls PTZ protocols by moving them between two lists. Entries of the device's
 * table are just switched on or off, while protocols that come as library files need a transfer:
 * an upload to install, a download before uninstalling. A transfer spans several calls: the button
 * handler starts it and returns, and OnDownloadBlock() or OnUploadStatus() finishes the work when
 * the reports arrive. In between, m_dwEntry and m_strUploading remember what is being moved, and
 * the button that started it stays disabled. After each change ShowLists() rebuilds both lists
 * from m_model.
 */
#include "CPtzProtocolDialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "CWidgetTextTarget.h"
#include "ConfigStore.h"
#include "PageSupport.h"

namespace NvrConfig {

namespace {

// Wraps a dialog method as a sink for transfer reports. The sink itself only queues the call for
// the thread of qApp, so the widgets are touched there and not in the thread that delivers the
// report.
template <typename TCall>
CTransferReports::Sink PostingSink(CPtzProtocolDialog* pDialog, TCall fnCall) {
  // A queued call may run after the dialog is gone. The QPointer is null by then, and the report
  // is dropped.
  QPointer<CPtzProtocolDialog> pSelf(pDialog);
  return [pSelf, fnCall](int64_t nFirst, int64_t nSecond) {
    QMetaObject::invokeMethod(qApp, [pSelf, fnCall, nFirst, nSecond] {
      if (pSelf) fnCall(pSelf.data(), nFirst, nSecond);
    }, Qt::QueuedConnection);
  };
}

// The number stored under Qt::UserRole identifies the protocol when a button is pressed. The items
// belong to the list, so clear() deletes them.
void Fill(QListWidget* pList, const std::vector<tagProtocolItem>& vecItems) {
  pList->clear();
  for (const tagProtocolItem& stItem : vecItems) {
    auto* pItem = new QListWidgetItem(QString::fromStdString(stItem.strName), pList);
    pItem->setData(Qt::UserRole, stItem.dwData);
  }
}

}  // namespace

// Works on the configuration store's table for the page's login, with no callback for changes.
CPtzProtocolDialog::CPtzProtocolDialog(QWidget* pParent)
    : CPtzProtocolDialog(PageCiu(), PageUser(), CConfigStore::Instance().m_stPtzProtocols.stWorking, {}, pParent) {}

// ciu is kept as a reference and must outlive the dialog. The download report carries a length in
// its first value; the upload report carries a status and a byte count.
CPtzProtocolDialog::CPtzProtocolDialog(NCL::ICiu& ciu, int32_t hUser, PTZProCfgStruct& stTable,
                                       std::function<void()> fnTableChanged, QWidget* pParent)
    : QDialog(pParent), m_ciu(ciu), m_hUser(hUser), m_fnTableChanged(std::move(fnTableChanged)), m_model(stTable),
      m_download(ciu, hUser, kTransferPtzProtocol), m_upload(ciu, hUser, kTransferPtzProtocol),
      m_downloadReports(PostingSink(this, [](CPtzProtocolDialog* p, int64_t nLength, int64_t) { p->OnDownloadBlock(nLength); })),
      m_uploadReports(PostingSink(this, [](CPtzProtocolDialog* p, int64_t nStatus, int64_t nBytes) {
        p->OnUploadStatus(nStatus, nBytes);
      })) {
  setWindowTitle(QStringLiteral("云台协议管理"));
  auto* pGrid = new QGridLayout(this);
  m_pFolder = new QLineEdit(this);
  NvrCommon::SetControlId(m_pFolder, 3118);
  m_pFolder->setReadOnly(true);
  auto* pChoose = new QPushButton(QStringLiteral("..."), this);
  NvrCommon::SetControlId(pChoose, 3120);
  m_pInstalled = new QListWidget(this);
  NvrCommon::SetControlId(m_pInstalled, 529);
  m_pAvailable = new QListWidget(this);
  NvrCommon::SetControlId(m_pAvailable, 530);
  m_pRemove = new QPushButton(QStringLiteral(">>"), this);
  NvrCommon::SetControlId(m_pRemove, 531);
  m_pAdd = new QPushButton(QStringLiteral("<<"), this);
  NvrCommon::SetControlId(m_pAdd, 532);
  auto* pOk = new QPushButton(QStringLiteral("确定"), this);
  NvrCommon::SetControlId(pOk, 533);
  pOk->setDefault(true);
  auto* pExit = new QPushButton(QStringLiteral("退出"), this);
  NvrCommon::SetControlId(pExit, 534);
  // The three labels are statics without ids of their own; their rows go by 9001 to 9003.
  pGrid->addWidget(IdLabel(this, 9001, "云台协议目录:"), 0, 0);
  pGrid->addWidget(m_pFolder, 0, 1, 1, 2);
  pGrid->addWidget(pChoose, 0, 3);
  pGrid->addWidget(IdLabel(this, 9002, "已安装的协议"), 1, 0);
  pGrid->addWidget(IdLabel(this, 9003, "待安装的协议"), 1, 2);
  pGrid->addWidget(m_pInstalled, 2, 0, 2, 1);
  pGrid->addWidget(m_pRemove, 2, 1);
  pGrid->addWidget(m_pAdd, 3, 1);
  pGrid->addWidget(m_pAvailable, 2, 2, 2, 2);
  pGrid->addWidget(pOk, 4, 2);
  pGrid->addWidget(pExit, 4, 3);
  ApplyPageTexts(this, "IDD_DEVICE_PTZPROTOCOL_DLG");
  connect(pChoose, &QPushButton::clicked, this, &CPtzProtocolDialog::OnChooseFolder);
  connect(m_pRemove, &QPushButton::clicked, this, &CPtzProtocolDialog::OnRemoveProtocol);
  connect(m_pInstalled, &QListWidget::itemDoubleClicked, this, &CPtzProtocolDialog::OnRemoveProtocol);
  connect(m_pAdd, &QPushButton::clicked, this, &CPtzProtocolDialog::OnAddProtocol);
  connect(m_pAvailable, &QListWidget::itemDoubleClicked, this, &CPtzProtocolDialog::OnAddProtocol);
  connect(pOk, &QPushButton::clicked, this, &CPtzProtocolDialog::accept);
  connect(pExit, &QPushButton::clicked, this, &CPtzProtocolDialog::reject);
  ShowLists();
}

// The callback runs only after a successful switch, so its receiver is not told of changes that
// did not happen.
bool CPtzProtocolDialog::SwitchEntry(uint32_t dwEntry, bool bInstall) {
  if (!m_model.SwitchEntry(m_ciu, m_hUser, dwEntry, bInstall)) return false;
  if (m_fnTableChanged) m_fnTableChanged();
  return true;
}

void CPtzProtocolDialog::Refresh() {
  if (m_model.Refresh(m_ciu, m_hUser) && m_fnTableChanged) m_fnTableChanged();
}

void CPtzProtocolDialog::ShowLists() {
  Fill(m_pInstalled, m_model.Installed());
  Fill(m_pAvailable, m_model.Available());
}

void CPtzProtocolDialog::OnChooseFolder() {
  const QString strFolder = PagePrompts().fnFolder(this);
  // An empty path means no folder was chosen; the former one stays.
  if (strFolder.isEmpty()) return;
  m_pFolder->setText(strFolder);
  m_model.SetFolder(strFolder.toStdString());
  ShowLists();
}

void CPtzProtocolDialog::OnRemoveProtocol() {
  QListWidgetItem* pItem = m_pInstalled->currentItem();
  if (pItem == nullptr) return;
  const uint32_t dwEntry = pItem->data(Qt::UserRole).toUInt();
  // Only numbers from 0 to 511 are entries of the table; larger ones are ignored here.
  if (dwEntry >= 512) return;
  // Each path from here on must enable the button again. Where a download has started,
  // OnDownloadBlock() does it.
  m_pRemove->setEnabled(false);
  if (!m_model.IsSystem(dwEntry)) {
    // An added protocol: its library comes back into the folder first.
    if (m_model.Folder().empty()) {
      PagePrompts().fnTell(this, "IDS_DEVICE_SYS_PAGE_PTZPATH");
      m_pRemove->setEnabled(true);
      return;
    }
    const std::string strPath = m_model.DownloadPath(pItem->text().toStdString(), nullptr);
    // The entry is kept because the selection in the list may be another one by the time the
    // download ends.
    m_dwEntry = dwEntry;
    if (strPath.empty() || !m_download.Start(strPath, m_downloadReports.Context())) {
      PagePrompts().fnTell(this, "IDS_DEVICE_SYS_PAGE_PTZ01");
      m_pRemove->setEnabled(true);
    }
    // With the download running, the entry is switched off only after its last block, in
    // OnDownloadBlock().
    return;
  }
  // A system protocol needs no file, so the switch is done at once and both outcomes are told
  // here.
  if (SwitchEntry(dwEntry, false)) {
    ShowLists();
    PagePrompts().fnTell(this, "IDS_DEVICE_SYS_PAGE_PTZ05");
  } else {
    PagePrompts().fnTell(this, "IDS_DEVICE_SYS_PAGE_PTZ03");
  }
  m_pRemove->setEnabled(true);
}

void CPtzProtocolDialog::OnDownloadBlock(int64_t nLength) {
  const CExportRun::eState eState = m_download.OnBlock(nLength);
  // More blocks are to come, or no download is under way: nothing to finish yet.
  if (eState == CExportRun::eState::eRunning || eState == CExportRun::eState::eIdle) return;
  if (eState == CExportRun::eState::eFailed) {
    // The library did not come: nothing is switched off, and the button works again.
    PagePrompts().fnTell(this, "IDS_DEVICE_SYS_PAGE_PTZ01");
    m_pRemove->setEnabled(true);
    return;
  }
  // Only now, with the library stored in the folder, is the entry switched off. The lists are
  // renewed even when the switch fails.
  const bool bSwitched = SwitchEntry(m_dwEntry, false);
  if (!bSwitched) PagePrompts().fnTell(this, "IDS_DEVICE_SYS_PAGE_PTZ03");
  Refresh();
  // The same folder is set again because the download has just put a file into it.
  m_model.SetFolder(m_model.Folder());
  ShowLists();
  if (bSwitched) PagePrompts().fnTell(this, "IDS_DEVICE_SYS_PAGE_PTZ05");
  m_pRemove->setEnabled(true);
}

void CPtzProtocolDialog::OnAddProtocol() {
  QListWidgetItem* pItem = m_pAvailable->currentItem();
  if (pItem == nullptr) return;
  // At the limit nothing starts, and the button stays enabled as it was.
  if (m_model.AddedProtocols() >= kMaxAddedProtocols) {
    PagePrompts().fnTell(this, "IDS_DEVICE_SYS_PAGE_PTZ07");
    return;
  }
  const uint32_t dwData = pItem->data(Qt::UserRole).toUInt();
  m_pAdd->setEnabled(false);
  // Numbers above 511 mark libraries from the folder, which must be uploaded; those up to 511 are
  // table entries and are only switched. So 511 is switched and 512 is uploaded.
  if (dwData > 511) {
    m_strUploading = pItem->text().toStdString();
    uint64_t qwLength = 0;
    const std::string strPath = m_model.UploadPath(m_strUploading, nullptr);
    // The order matters: CheckUploadFile sets qwLength, which Start needs, and neither runs with
    // an empty path.
    if (strPath.empty() || !CheckUploadFile(strPath, qwLength) ||
        !m_upload.Start(strPath, qwLength, m_uploadReports.Context())) {
      PagePrompts().fnTell(this, "IDS_DEVICE_SYS_PAGE_PTZ02");
      m_pAdd->setEnabled(true);
    }
    return;
  }
  if (SwitchEntry(dwData, true)) {
    ShowLists();
    PagePrompts().fnTell(this, "IDS_DEVICE_SYS_PAGE_PTZ06");
  } else {
    PagePrompts().fnTell(this, "IDS_DEVICE_SYS_PAGE_PTZ04");
  }
  m_pAdd->setEnabled(true);
}

void CPtzProtocolDialog::OnUploadStatus(int64_t nStatus, int64_t nBytes) {
  switch (m_upload.OnStatus(nStatus, nBytes)) {
    case CUploadRun::eReport::eNothing:
    case CUploadRun::eReport::ePercent:
      return;
    case CUploadRun::eReport::eFinished:
      // The table is read again first, so that the lists shown afterwards include what the upload
      // changed on the device. The name of the uploaded library then goes to the model along with
      // the folder.
      Refresh();
      m_model.SetFolder(m_model.Folder(), m_strUploading);
      ShowLists();
      PagePrompts().fnTell(this, "IDS_DEVICE_SYS_PAGE_PTZUP01");
      m_pAdd->setEnabled(true);
      return;
    case CUploadRun::eReport::eFailed: {
      QString strText = PageText("IDS_DEVICE_SYS_PAGE_PTZUP02");
      // The reason is appended only where the upload can name one; otherwise the general message
      // stands alone.
      if (const char* pszReason = m_upload.ReasonKey()) strText += PageText(pszReason);
      PagePrompts().fnTellText(this, strText);
      m_pAdd->setEnabled(true);
      return;
    }
  }
}

}  // namespace NvrConfig
