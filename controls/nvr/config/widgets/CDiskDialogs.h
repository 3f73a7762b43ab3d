#pragma once

// The disk pages' two dialogs: the progress dialog that runs one disk or partition operation and
// waits for its result, and the disk group settings dialog that chooses a retention time.

#include <QDialog>

#include <memory>

#include "DiskOperation.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace NvrConfig {

class CDiskOperationDialog : public QDialog {
  Q_OBJECT

 public:
  CDiskOperationDialog(NCL::ICiu& ciu, int32_t hUser, eDiskOperation eOperation, uint32_t dwParam1, uint32_t dwParam2,
                       uint32_t dwParam3, const std::string& strName, QWidget* pParent = nullptr);
  ~CDiskOperationDialog() override;
  // Accepted when the device reported success.
  void done(int nResult) override;
  void reject() override;

  CDiskOperationRun& Run() { return *m_pRun; }
  QLabel* Tip() const { return m_pTip; }
  QPushButton* OkButton() const { return m_pOk; }

 protected:
  void showEvent(QShowEvent* pEvent) override;

 private:
  void OnStart();
  void ShowOutcome();

  std::unique_ptr<CDiskOperationRun> m_pRun;
  QLabel* m_pTip = nullptr;
  QPushButton* m_pOk = nullptr;
  QTimer* m_pCheck = nullptr;
  bool m_bStartPending = true;
};

// The name of the partition operation dialog elsewhere in the suite.
using CDeviceDiskPartitionOperateDlg = CDiskOperationDialog;

class CDiskGroupSetupDialog : public QDialog {
  Q_OBJECT

 public:
  CDiskGroupSetupDialog(int32_t nGroupType, int32_t nKeepTime, QWidget* pParent = nullptr);
  void accept() override;
  int32_t KeepTime() const { return m_nKeepTime; }
  QComboBox* List() const { return m_pList; }

 private:
  int32_t m_nKeepTime;
  QComboBox* m_pList = nullptr;
};

// The name of the disk group settings dialog elsewhere in the suite.
using CDeviceDiskGroupSetupDlg = CDiskGroupSetupDialog;

}  // namespace NvrConfig
