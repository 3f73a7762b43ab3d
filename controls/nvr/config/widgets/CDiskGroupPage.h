#pragma once

// The disk group page: the groups as rows of the disk view with their partitions, the group
// settings, the record channels dialog and the partition manager dialog.

#include <QDialog>

#include <chrono>
#include <memory>

#include "CConfigPage.h"
#include "CDiskListPage.h"
#include "DiskGroupPage.h"
#include "DiskViewModel.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace NvrConfig {

class CDiskView;

// The wait of a disk dialog for the device's event: it ends as a failure after the time-out, or
// when the device went offline during it (a wait begun offline ends by the time-out only).
class CDiskEventWait {
 public:
  void Begin();
  void End() { m_bWaiting = false; }
  bool Waiting() const { return m_bWaiting; }
  // True once: the wait is over without its event.
  bool Expired(std::chrono::steady_clock::time_point now, bool bDeviceOnline);
  std::chrono::milliseconds m_timeout = CDiskOperationRun::kDefaultTimeout;

 private:
  std::chrono::steady_clock::time_point m_started;
  bool m_bOnlineAtStart = false;
  bool m_bWaiting = false;
};

class CGroupChannelDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CGroupChannelDialog(QWidget* pParent = nullptr);
  void accept() override;
  CGroupChannels& Channels() { return m_channels; }
  QCheckBox* Box(CGroupChannels::eRow eRow, int32_t nChannel) const { return m_apBoxes[eRow][nChannel]; }
  QCheckBox* AllBox(CGroupChannels::eRow eRow) const { return m_apAll[eRow]; }
  QPushButton* OkButton() const { return m_pOk; }
  // The periodic look at the wait (every second; tests call it).
  void CheckWait(std::chrono::steady_clock::time_point now);
  CDiskEventWait m_wait;
  // The dialog's result when OK sent nothing (masks unchanged, or every send refused).
  int m_nNothingSentResult = QDialog::Rejected;

 private:
  void Show();
  void OnResult(uint32_t dwResult);

  CGroupChannels m_channels;
  QCheckBox* m_apBoxes[3][16] = {};
  QCheckBox* m_apAll[3] = {};
  QPushButton* m_pOk = nullptr;
  std::unique_ptr<CDiskEventSubscription> m_pSubscription;
};

// The name of the record channel dialog of the disk groups elsewhere in the suite.
using CDeviceDiskGroupChannelDlg = CGroupChannelDialog;

class CPartitionManagerDialog : public QDialog {
  Q_OBJECT

 public:
  CPartitionManagerDialog(int32_t nGroupSlot, QWidget* pParent = nullptr);
  void reject() override;
  CPartitionManager& Manager() { return m_manager; }
  QListWidget* m_pAvailable = nullptr;
  QListWidget* m_pMembers = nullptr;
  QPushButton* m_pOk = nullptr;
  QLabel* m_pMessage = nullptr;
  void OnOk();
  // The periodic look at the wait (every second; tests call it).
  void CheckWait(std::chrono::steady_clock::time_point now);
  CDiskEventWait m_wait;

 private:
  void ShowLists();
  void OnStep(uint32_t dwResult);

  CPartitionManager m_manager;
  QString m_strCaption;
  bool m_bStarted = false;
  std::unique_ptr<CDiskEventSubscription> m_pSubscription;
};

// The name of the partition manager elsewhere in the suite.
using CDeviceDiskGroupPartitionMgrDlg = CPartitionManagerDialog;

class CDiskGroupPage : public CConfigPage {
  Q_OBJECT

 public:
  explicit CDiskGroupPage(QWidget* pParent = nullptr);
  void LoadPage() override;
  void OnGroupSetup();
  void OnGroupChannels();
  void OnPartitionManager();

  KeepTimeChooser m_fnChooseKeepTime;
  // Runs a dialog modally (tests drive it themselves).
  std::function<int(QDialog& dialog)> m_fnRunDialog;
  // Given to the channel dialog and the partition manager.
  int m_nChannelsNothingSentResult = QDialog::Rejected;
  PartitionIdRule m_fnPartitionId = PartitionNameToId;
  CDiskView* m_pView = nullptr;
  QPushButton* m_pSettings = nullptr;
  QPushButton* m_pChannels = nullptr;
  QPushButton* m_pPartitions = nullptr;

 protected:
  void showEvent(QShowEvent* pEvent) override;

 private:
  void List();
  void UpdateButtons(const tagDiskViewRow* pRow);
  int32_t SelectedGroupSlot() const;
  std::vector<tagGroupRow> m_vecRows;
};

}  // namespace NvrConfig
