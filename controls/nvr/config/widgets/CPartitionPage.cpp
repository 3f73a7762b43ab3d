/*
 * Lists the disks with their partitions and free spaces and turns the selected item and a button
 * into a disk request. List() fills the view's model, and a change of selection sets the buttons.
 * A button handler reads the selection back through Selected(), lets PartitionRequest build the
 * request and gives it to RunAndReload(), which runs it, loads the disk block again and puts the
 * selection back. The size dialog for a new partition is here too; it returns a size only after
 * CheckPartitionSize has accepted it.
 */
#include "CPartitionPage.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "CDiskView.h"
#include "CWidgetTextTarget.h"
#include "ConfigLoad.h"
#include "PageSupport.h"

namespace NvrConfig {

// The whole free space is offered at first: both the edit and m_qwSize start at the largest size,
// and m_qwSize changes only in accept().
CCreateSizeDialog::CCreateSizeDialog(uint64_t qwLargestMb, QWidget* pParent)
    : QDialog(pParent), m_qwLargest(qwLargestMb), m_qwSize(qwLargestMb) {
  auto* pForm = new QFormLayout(this);
  m_pSize = new QLineEdit(QString::number(qwLargestMb), this);
  NvrCommon::SetControlId(m_pSize, 1034);
  // At most 19 digits can be typed, so the largest entry, 9999999999999999999, still fits an
  // unsigned 64-bit number. An empty edit is possible and reads as 0 in accept().
  m_pSize->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,19}")), m_pSize));
  auto* pRow = new QHBoxLayout;
  pRow->addWidget(m_pSize);
  pRow->addWidget(new QLabel(QStringLiteral("MB"), this));
  pForm->addRow(QStringLiteral("容量"), pRow);
  m_pMessage = new QLabel(this);
  NvrCommon::SetControlId(m_pMessage, 3112);
  pForm->addRow(m_pMessage);
  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  pForm->addRow(pButtons);
  connect(pButtons, &QDialogButtonBox::accepted, this, &CCreateSizeDialog::accept);
  connect(pButtons, &QDialogButtonBox::rejected, this, &CCreateSizeDialog::reject);
  ApplyPageTexts(this, "IDD_DEVICE_DISK_CREATE_PRARTITION_SIZE_DLG");
}

void CCreateSizeDialog::accept() {
  const uint64_t qwSize = m_pSize->text().toULongLong();
  uint64_t qwShown = 0;
  // CheckPartitionSize returns a text key for a refused size and null for a good one. It also sets
  // the number put into the message, and the dialog stays open for another try.
  if (const char* pszKey = CheckPartitionSize(qwSize, m_qwLargest, qwShown)) {
    m_pMessage->setText(FormatText(PageText(pszKey, pszKey), {QString::number(qwShown)}));
    return;
  }
  m_qwSize = qwSize;
  QDialog::accept();
}

CPartitionPage::CPartitionPage(QWidget* pParent) : CConfigPage(pParent) {
  // The operation runner and the size dialog are function members, so a caller can replace them;
  // the handlers open neither directly.
  m_fnRunOperation = ModalDiskOperationRunner();
  m_fnChooseSize = [](QWidget* pOwner, uint64_t qwLargest) -> std::optional<uint64_t> {
    CCreateSizeDialog dialog(qwLargest, pOwner);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Size();
  };
  QVBoxLayout* pLayout = nullptr;
  m_pView = AddDiskPageView(this, pLayout);
  const std::vector<QPushButton*> vecButtons =
      AddButtonRow(this, pLayout, {{510, "创建分区"}, {1028, "删除分区"}, {1029, "格式化分区"}});
  m_pCreate = vecButtons[0];
  m_pDelete = vecButtons[1];
  m_pFormat = vecButtons[2];
  ApplyPageTexts(this, "IDD_DEVICE_DISKGROUP_SUBPAGE");
  // The view asks the page directly before its selection changes; the page always allows it.
  m_pView->Model().SetVeto([this](const tagDiskViewRow*, const tagDiskViewItem*, const tagDiskViewRow&,
                                  const tagDiskViewItem& stItem) {
    // The buttons are set from the item about to be selected, because the model still holds the
    // old selection during this call. Returning false lets the change go on.
    UpdateButtons(&stItem);
    return false;
  });
  connect(m_pCreate, &QPushButton::clicked, this, &CPartitionPage::OnCreatePartition);
  connect(m_pDelete, &QPushButton::clicked, this, &CPartitionPage::OnDeletePartition);
  connect(m_pFormat, &QPushButton::clicked, this, &CPartitionPage::OnFormatPartition);
  UpdateButtons(nullptr);
}

bool CPartitionPage::List() {
  CDiskViewModel& model = m_pView->Model();
  model.DeleteAllRows();
  // With the rows gone nothing is selected, so the buttons take that state until a selection is
  // restored.
  UpdateButtons(nullptr);
  std::vector<tagPartitionRow> vecRows;
  // Whatever rows came back are shown even when the call reports false; the result only tells the
  // callers whether to restore a selection.
  const bool bListed = PartitionRows(vecRows);
  for (const tagPartitionRow& stRow : vecRows) {
    const QString strName =
        FormatText(PageText("IDS_HARD_DISK_NAME", "硬盘%s"), {QString::fromStdString(stRow.strDeviceName)});
    // The disk's slot travels as the row's data, and Selected() reads it back from there. The row
    // number alone does not identify the disk.
    const int32_t nRow = model.AddRow(strName.toStdString(), stRow.strCapacity, 0, 0, static_cast<uint32_t>(stRow.nSlot));
    for (const tagPartitionItem& stItem : stRow.vecItems)
      model.AddItem(nRow, stItem.strFirst, RawText(stItem.pszSecondKey), stItem.dwFillColour, 0, stItem.dwData);
  }
  m_pView->Refresh();
  return bListed;
}


void CPartitionPage::LoadPage() {
  List();
  RestoreSelection(*m_pView, 0, 0);
}

void CPartitionPage::showEvent(QShowEvent* pEvent) {
  CConfigPage::showEvent(pEvent);
  int32_t nRow = 0, nItem = 0;
  // The selection has to be read before List(), which deletes all rows.
  m_pView->Model().Selection(&nRow, &nItem);
  if (List()) RestoreSelection(*m_pView, nRow, nItem);
}

void CPartitionPage::UpdateButtons(const tagDiskViewItem* pItem) {
  // The item's fill colour is what PartitionButtons decides by; without an item it gets false and
  // 0.
  const tagPartitionButtons stButtons = PartitionButtons(pItem != nullptr, pItem != nullptr ? pItem->dwFillColour : 0);
  m_pCreate->setEnabled(stButtons.bCreate);
  m_pDelete->setEnabled(stButtons.bDelete);
  m_pFormat->setEnabled(stButtons.bFormat);
}

bool CPartitionPage::Selected(int32_t& nDiskSlot, uint32_t& dwItemData) const {
  int32_t nRow = -1, nItem = -1;
  m_pView->Model().Selection(&nRow, &nItem);
  // Without a selected row and item both outputs stay untouched, so callers must check the result
  // first.
  if (nRow < 0 || nItem < 0) return false;
  nDiskSlot = static_cast<int32_t>(m_pView->Model().RowData(nRow));
  dwItemData = m_pView->Model().ItemData(nRow, nItem);
  return true;
}

void CPartitionPage::RunAndReload(const tagDiskRequest& stRequest) {
  int32_t nRow = 0, nItem = 0;
  m_pView->Model().Selection(&nRow, &nItem);
  m_fnRunOperation(this, stRequest);
  // The disk block is loaded again whatever became of the operation. If loading fails, List() is
  // skipped and the old rows stay; 0 means success.
  if (LoadDiskInfo(PageCiu(), PageUser()) == 0 && List()) RestoreSelection(*m_pView, nRow, nItem);
}

void CPartitionPage::OnCreatePartition() {
  int32_t nDisk = 0;
  uint32_t dwData = 0;
  uint64_t qwLargest = 0;
  if (!Selected(nDisk, dwData) || !CreatePartitionLimit(nDisk, dwData, qwLargest)) return;
  const std::optional<uint64_t> qwSize = m_fnChooseSize(this, qwLargest);
  tagDiskRequest stRequest;
  // The size is empty after Cancel, and then no request is built or run.
  if (qwSize && PartitionRequest(eDiskOperation::eCreatePartition, nDisk, dwData, *qwSize, stRequest)) RunAndReload(stRequest);
}

void CPartitionPage::OnDeletePartition() {
  int32_t nDisk = 0;
  uint32_t dwData = 0;
  tagDiskRequest stRequest;
  // The request is built before the question, so the user is not asked about an item that cannot
  // be deleted. The size of 0 is a filler here.
  if (!Selected(nDisk, dwData) || !PartitionRequest(eDiskOperation::eDeletePartition, nDisk, dwData, 0, stRequest)) return;
  // Deleting loses the partition's recordings: asked first.
  if (!PagePrompts().fnAsk(this, "IDS_DISK_DELETE_PARTITION_TIP")) return;
  RunAndReload(stRequest);
}

void CPartitionPage::OnFormatPartition() {
  int32_t nDisk = 0;
  uint32_t dwData = 0;
  tagDiskRequest stRequest;
  if (!Selected(nDisk, dwData) || !PartitionRequest(eDiskOperation::eFormatPartition, nDisk, dwData, 0, stRequest)) return;
  // Formatting is confirmed as well, and a refusal leaves the disk alone.
  if (!PagePrompts().fnAsk(this, "IDS_DEVICE_DISK_FORMAT_TIP")) return;
  RunAndReload(stRequest);
}

}  // namespace NvrConfig
