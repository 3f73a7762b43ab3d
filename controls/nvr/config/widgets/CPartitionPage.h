#pragma once

// The partition page: the disks as rows of the disk view with their partitions and free spaces,
// create (with the size dialog), delete and format, each followed by a reload of the disk block.

#include <QDialog>

#include "CConfigPage.h"
#include "CDiskListPage.h"
#include "DiskViewModel.h"
#include "PartitionPage.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace NvrConfig {

class CDiskView;

class CCreateSizeDialog : public QDialog {
  Q_OBJECT

 public:
  CCreateSizeDialog(uint64_t qwLargestMb, QWidget* pParent = nullptr);
  void accept() override;
  uint64_t Size() const { return m_qwSize; }
  QLineEdit* m_pSize = nullptr;
  QLabel* m_pMessage = nullptr;

 private:
  const uint64_t m_qwLargest;
  uint64_t m_qwSize;
};

// The name of the partition size dialog elsewhere in the suite.
using CDeviceDiskCreateSizeDlg = CCreateSizeDialog;

// The size dialog: the chosen size, or nothing on Cancel.
using PartitionSizeChooser = std::function<std::optional<uint64_t>(QWidget* pOwner, uint64_t qwLargestMb)>;

class CPartitionPage : public CConfigPage {
  Q_OBJECT

 public:
  explicit CPartitionPage(QWidget* pParent = nullptr);
  void LoadPage() override;
  void OnCreatePartition();
  void OnDeletePartition();
  void OnFormatPartition();

  DiskOperationRunner m_fnRunOperation;
  PartitionSizeChooser m_fnChooseSize;
  CDiskView* m_pView = nullptr;
  QPushButton* m_pCreate = nullptr;
  QPushButton* m_pDelete = nullptr;
  QPushButton* m_pFormat = nullptr;

 protected:
  void showEvent(QShowEvent* pEvent) override;

 private:
  bool List();
  void UpdateButtons(const tagDiskViewItem* pItem);
  void RunAndReload(const tagDiskRequest& stRequest);
  bool Selected(int32_t& nDiskSlot, uint32_t& dwItemData) const;
};

// The name of the partition page elsewhere in the suite.
using CDeviceDiskPartSubpage = CPartitionPage;

}  // namespace NvrConfig
