/*
 * Fills a six-column table with the disks from DiskListRows() and runs operations on the selected
 * one. The slot number stored in a row's first cell ties the table to the device: RunOnSelected
 * reads it back, has DiskRequest turn it into a request and hands that to m_fnRunOperation.
 * Unmounting and initialising both go this way and end in Reload, which fetches the disk
 * information again before the table is rebuilt. The retention time takes its own path through
 * m_fnChooseKeepTime and SetKeepTime and leaves the table alone.
 */
#include "CDiskListPage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "CDiskDialogs.h"
#include "CWidgetTextTarget.h"
#include "ConfigLoad.h"
#include "ConfigStore.h"
#include "DiskBlock.h"
#include "PageSupport.h"

namespace NvrConfig {

// PageCiu() and PageUser() are read when the operation runs, not when the runner is made, so a
// page built early still acts for the values current at the click. The call blocks until the
// dialog closes.
DiskOperationRunner ModalDiskOperationRunner() {
  return [](QWidget* pOwner, const tagDiskRequest& stRequest) {
    CDiskOperationDialog dialog(PageCiu(), PageUser(), stRequest.eOperation, stRequest.dwParam1, stRequest.dwParam2,
                                stRequest.dwParam3, stRequest.strName, pOwner);
    return dialog.exec() == QDialog::Accepted;
  };
}

// Cancel gives an empty optional, which keeps it apart from a chosen time of 0.
KeepTimeChooser ModalKeepTimeChooser() {
  return [](QWidget* pOwner, int32_t nGroupType, int32_t nSeconds) -> std::optional<int32_t> {
    CDiskGroupSetupDialog dialog(nGroupType, nSeconds, pOwner);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.KeepTime();
  };
}

CDiskListPage::CDiskListPage(QWidget* pParent) : CConfigPage(pParent) {
  m_fnRunOperation = ModalDiskOperationRunner();
  m_fnChooseKeepTime = ModalKeepTimeChooser();
  auto* pLayout = new QVBoxLayout(this);
  m_pList = new QTableWidget(0, 6, this);
  NvrCommon::SetControlId(m_pList, 449);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pList->verticalHeader()->hide();
  const std::pair<const char*, const char*> aColumns[6] = {
      {"IDS_STORAGE_BROUWN_PAGE_LISTCOLUMN_BH", "编号"},   {"IDS_STORAGE_BROUWN_PAGE_LISTCOLUMN_JX", "型号"},
      {"IDS_STORAGE_BROUWN_PAGE_LISTCOLUMN_RL", "容量"},   {"IDS_STORAGE_BROUWN_PAGE_LISTCOLUMN_SYKJ", "剩余空间"},
      {"IDS_STORAGE_BROUWN_PAGE_LISTCOLUMN_ZT", "状态"},   {"IDS_STORAGE_BROUWN_PAGE_LISTCOLUMN_WLWZ", "物理位置"}};
  const int anWidths[6] = {40, 120, 80, 100, 100, 100};
  for (int n = 0; n < 6; ++n) {
    m_pList->setHorizontalHeaderItem(n, new QTableWidgetItem(PageText(aColumns[n].first, aColumns[n].second)));
    m_pList->setColumnWidth(n, anWidths[n]);
  }
  pLayout->addWidget(m_pList);
  const std::vector<QPushButton*> vecButtons =
      AddButtonRow(this, pLayout, {{663, "刷新信息"}, {664, "卸载磁盘"}, {7119, "初始化硬盘"}, {7120, "设置保持时间"}});
  // The indexes follow the order of the ids given to AddButtonRow; reordering that list would swap
  // the buttons' actions.
  m_pRefresh = vecButtons[0];
  m_pUnmount = vecButtons[1];
  m_pInitialize = vecButtons[2];
  m_pKeepTime = vecButtons[3];
  ApplyPageTexts(this, "IDD_DEVICE_DISK_SUBPAGE");
  connect(m_pRefresh, &QPushButton::clicked, this, &CDiskListPage::OnRefresh);
  connect(m_pUnmount, &QPushButton::clicked, this, &CDiskListPage::OnUnmountDisk);
  connect(m_pInitialize, &QPushButton::clicked, this, &CDiskListPage::OnInitializeDisk);
  connect(m_pKeepTime, &QPushButton::clicked, this, &CDiskListPage::OnSetKeepTime);
}

// Shows what is already loaded and asks the device for nothing; Reload does the fetching.
void CDiskListPage::LoadPage() {
  const std::vector<tagDiskRow> vecRows = DiskListRows();
  // Going through zero rows drops the old cells, and with them the selection, before the new rows
  // are made.
  m_pList->setRowCount(0);
  m_pList->setRowCount(static_cast<int>(vecRows.size()));
  for (int nRow = 0; nRow < static_cast<int>(vecRows.size()); ++nRow) {
    const tagDiskRow& stRow = vecRows[nRow];
    const QString strState = stRow.pszStateKey != nullptr ? PageText(stRow.pszStateKey) : QStringLiteral("UNKNOWN");
    const QString astrTexts[6] = {QString::fromStdString(stRow.strNumber), QString::fromStdString(stRow.strModel),
                                  QString::fromStdString(stRow.strCapacity), QString::fromStdString(stRow.strFree),
                                  strState, QString::fromStdString(stRow.strBus)};
    for (int n = 0; n < 6; ++n) m_pList->setItem(nRow, n, new QTableWidgetItem(astrTexts[n]));
    // The slot travels with the row, since a row's position need not equal its slot.
    m_pList->item(nRow, 0)->setData(Qt::UserRole, stRow.nSlot);
  }
  m_pUnmount->setEnabled(!vecRows.empty());
  // With advanced storage management the groups' own page sets the times; initialising goes too.
  const bool bAdvanced = CustomSwitch(72) == 1;
  m_pInitialize->setVisible(!bAdvanced);
  m_pKeepTime->setVisible(!bAdvanced);
}

// When loading fails, the table keeps its former rows and no message is shown here.
void CDiskListPage::Reload() {
  if (LoadDiskInfo(PageCiu(), PageUser()) == 0) LoadPage();
}

void CDiskListPage::OnRefresh() { Reload(); }

// The reload at the end also happens when no row is selected, when DiskRequest refuses or when the
// operation fails, because the runner's result is not used.
void CDiskListPage::RunOnSelected(eDiskOperation eOperation) {
  const QList<QTableWidgetItem*> listSelected = m_pList->selectedItems();
  tagDiskRequest stRequest;
  if (!listSelected.isEmpty()) {
    // A selected row yields its six cells, and just one row can be selected, so the first cell
    // found is enough to name the row. The slot itself is in column 0.
    const int nSlot = m_pList->item(listSelected.front()->row(), 0)->data(Qt::UserRole).toInt();
    if (DiskRequest(eOperation, nSlot, stRequest)) m_fnRunOperation(this, stRequest);
  }
  Reload();
}

void CDiskListPage::OnUnmountDisk() { RunOnSelected(eDiskOperation::eUnmount); }

// The question comes before the selection is looked at; declining it ends here, without a reload.
void CDiskListPage::OnInitializeDisk() {
  if (!PagePrompts().fnAsk(this, "IDS_DISK_INITIALIZE_NOTIFY")) return;
  RunOnSelected(eDiskOperation::eInitialize);
}

// Works on group 0 whatever row is selected, and does nothing when that group has no record. Its
// present time is the dialog's starting value.
void CDiskListPage::OnSetKeepTime() {
  const DiskGroupStruct* pGroup = CDiskBlock::Group(0);
  if (pGroup == nullptr) return;
  const std::optional<int32_t> nChosen = m_fnChooseKeepTime(this, 0, pGroup->DataKeepTime);
  // A refusal is told; the record keeps its time.
  if (nChosen && !SetKeepTime(PageCiu(), PageUser(), 0, 0, *nChosen)) PagePrompts().fnTell(this, "IDS_OPERFAILED");
}

}  // namespace NvrConfig
