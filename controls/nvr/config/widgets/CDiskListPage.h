#pragma once

// The disk list page: the recorder's disks, refresh, unmount, initialise and the retention time
// of the normal disk group.

#include <functional>
#include <optional>

#include "CConfigPage.h"
#include "DiskListPage.h"

class QPushButton;
class QTableWidget;

namespace NvrConfig {

// Runs one operation in its progress dialog: true when the device reported success. The pages
// use the modal dialog; tests give their own.
using DiskOperationRunner = std::function<bool(QWidget* pOwner, const tagDiskRequest& stRequest)>;
DiskOperationRunner ModalDiskOperationRunner();
// Runs the disk group settings dialog: the chosen retention time, or nothing on Cancel.
using KeepTimeChooser = std::function<std::optional<int32_t>(QWidget* pOwner, int32_t nGroupType, int32_t nSeconds)>;
KeepTimeChooser ModalKeepTimeChooser();

class CDiskListPage : public CConfigPage {
  Q_OBJECT

 public:
  explicit CDiskListPage(QWidget* pParent = nullptr);
  void LoadPage() override;
  void OnRefresh();
  void OnUnmountDisk();
  void OnInitializeDisk();
  void OnSetKeepTime();

  DiskOperationRunner m_fnRunOperation;
  KeepTimeChooser m_fnChooseKeepTime;
  QTableWidget* m_pList = nullptr;
  QPushButton* m_pRefresh = nullptr;
  QPushButton* m_pUnmount = nullptr;
  QPushButton* m_pInitialize = nullptr;
  QPushButton* m_pKeepTime = nullptr;

 private:
  void RunOnSelected(eDiskOperation eOperation);
  void Reload();
};

}  // namespace NvrConfig
