#pragma once

// The information group's pages (information 389, device status 391, log 390) and the storage
// group's pages (disk list 372; partitions 376 with the disk group page inside it): thin windows
// over InfoPagesModel.h, LogPageModel.h and DiskPagesModel.h. The disk view, the operation and
// group settings dialogs and the disk group page with its channel and partition manager dialogs
// are the NVR edition's windows.

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "CameraTabModel.h"
#include "CDiskListPage.h"
#include "DiskPagesModel.h"
#include "DiskViewModel.h"
#include "InfoPagesModel.h"
#include "LogPageModel.h"

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace NvrConfig {
class CDiskGroupPage;
class CDiskGroupSetupDialog;
class CDiskView;
}  // namespace NvrConfig

namespace CameraConfig {

// The questions, file choosers and modal dialogs of these pages (tests answer them).
struct tagStoragePrompts {
  std::function<bool(const std::string& strTextKey, const std::string& strCaptionKey)> fnAsk;
  // The export's file: the chosen path, or empty on Cancel.
  std::function<std::string(QWidget* pOwner, const std::string& strDefaultName)> fnChooseExportFile;
  NvrConfig::DiskOperationRunner fnRunOperation;
  NvrConfig::KeepTimeChooser fnChooseKeepTime;
};
tagStoragePrompts DefaultStoragePrompts();
// The group settings dialog (the NVR edition's) with its list selected by the camera's rule.
std::unique_ptr<NvrConfig::CDiskGroupSetupDialog> MakeGroupSetupDialog(int32_t nGroupType, int32_t nSeconds,
                                                                       QWidget* pParent = nullptr);

class CInfoBasePageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit CInfoBasePageWidget(CCameraTabModel& tabs, QWidget* pParent = nullptr);
  void Refresh();
  QLineEdit* Edit(int32_t nEdit) const;
  QLabel* Label(int32_t nEdit) const;

 private:
  CCameraTabModel& m_tabs;
  std::vector<QLabel*> m_vecLabels;
  std::vector<QLineEdit*> m_vecEdits;  // 670..682
};

class CDeviceStatusPageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit CDeviceStatusPageWidget(CCameraTabModel& tabs, QWidget* pParent = nullptr);
  void Refresh();
  // The timer's tick (id 10000010, every 3 s).
  void OnTimer();
  QTableWidget* m_pList = nullptr;  // 683
  QTimer* m_pTimer = nullptr;

 private:
  CCameraTabModel& m_tabs;
};

class CLogPageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit CLogPageWidget(CCameraTabModel& tabs, QWidget* pParent = nullptr);
  // ResetQuery: no rows, "0/0", type 0, today 00:00:00 to 23:59:59; the result stays.
  void Refresh();
  void OnQuery();
  void OnExport();
  CCameraLogPage& Page() { return m_page; }
  tagStoragePrompts m_prompts;

  QComboBox* m_pType = nullptr;        // 684
  QDateTimeEdit* m_pStart = nullptr;   // 685
  QDateTimeEdit* m_pEnd = nullptr;     // 686
  QPushButton* m_pQuery = nullptr;     // 687
  QPushButton* m_pExport = nullptr;    // 688
  QTableWidget* m_pList = nullptr;     // 689
  QPushButton* m_pFirst = nullptr;     // 690
  QPushButton* m_pPrevious = nullptr;  // 691
  QLineEdit* m_pCounter = nullptr;     // 692
  QPushButton* m_pNext = nullptr;      // 693
  QPushButton* m_pLast = nullptr;      // 694

 private:
  void ShowRows();
  std::string Address() const;
  CCameraTabModel& m_tabs;
  CCameraLogPage m_page;
};

class CDiskListPageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit CDiskListPageWidget(CCameraTabModel& tabs, QWidget* pParent = nullptr);
  void Refresh();
  void OnRefreshInfo();
  void OnUnmountDisk();
  tagStoragePrompts m_prompts;
  QTableWidget* m_pList = nullptr;      // 449
  QPushButton* m_pRefresh = nullptr;    // 663
  QPushButton* m_pUnmount = nullptr;    // 664 (hidden)

 private:
  void Fill();
  CCameraTabModel& m_tabs;
};

class CDiskPartitionPageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit CDiskPartitionPageWidget(CCameraTabModel& tabs, QWidget* pParent = nullptr);
  // The tab build: the storage copy as group 6 read it, both views listed again.
  void Refresh();
  void OnInitialise();
  void OnDeletePartition();
  void OnFormatPartition();
  void OnDataRetention();
  void SetPrompts(const tagStoragePrompts& stPrompts);
  tagStoragePrompts m_prompts;

  NvrConfig::CDiskView* m_pView = nullptr;
  QPushButton* m_pInitialise = nullptr;  // 510
  QPushButton* m_pDelete = nullptr;      // 1028
  QPushButton* m_pFormat = nullptr;      // 1029
  QPushButton* m_pRetention = nullptr;   // 214
  NvrConfig::CDiskGroupPage* m_pGroups = nullptr;

 protected:
  void showEvent(QShowEvent* pEvent) override;

 private:
  // Lists the disks of the storage copy and selects the cell again (clamped to the rows).
  void Reload(int32_t nRow, int32_t nItem);
  void ReloadKeepingSelection();
  void UpdateButtons(const NvrConfig::tagDiskViewItem* pItem);
  bool Selected(int32_t& nDisk, uint32_t& dwItemData) const;
  void RunPartitionOperation(NvrConfig::eDiskOperation eOperation);
  CCameraTabModel& m_tabs;
};

}  // namespace CameraConfig
