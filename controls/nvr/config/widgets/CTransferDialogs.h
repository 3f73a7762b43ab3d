#pragma once

// The transfer dialogs of the device system page: configuration export, configuration import
// and firmware upgrade. Progress from the library's threads arrives as calls posted to the
// dialog, dropped when the dialog is gone by then.

#include <QDialog>

#include <memory>

#include "ConfigTransfer.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace NvrConfig {

class CExportDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CExportDialog(QWidget* pParent = nullptr);
  // On another login than the NVR pages' (the camera control's dialog).
  CExportDialog(NCL::ICiu& ciu, int32_t hUser, QWidget* pParent);
  void OnBrowse();
  void OnStart();
  void OnStop();
  void OnBlock(int64_t nLength);
  // The PC's local time (tests give a fixed one).
  std::function<tagLocalTime()> m_fnNow;
  QString ExportedPath() const { return m_strPath; }

  QLineEdit* m_pFolder = nullptr;
  QLabel* m_pStatus = nullptr;
  QLineEdit* m_pReceived = nullptr;
  QPushButton* m_pBrowse = nullptr;
  QPushButton* m_pStart = nullptr;
  QPushButton* m_pStop = nullptr;

 private:
  void Idle();
  CExportRun m_run;
  CTransferReports m_reports;
  QString m_strPath;
};

// The import (configuration file) and the upgrade (firmware package): one upload dialog.
struct tagUploadKind;

class CUploadDialog : public QDialog {
  Q_OBJECT

 public:
  enum class eKind { eImport, eUpgrade };
  CUploadDialog(eKind eWhich, QWidget* pParent = nullptr);
  CUploadDialog(eKind eWhich, NCL::ICiu& ciu, int32_t hUser, QWidget* pParent);
  void OnBrowse();
  void OnStart();
  void OnStop();
  void OnStatus(int64_t nStatus, int64_t nBytes);

  QLineEdit* m_pPath = nullptr;
  QLabel* m_pStatus = nullptr;
  QProgressBar* m_pProgress = nullptr;
  QPushButton* m_pBrowse = nullptr;
  QPushButton* m_pStart = nullptr;
  QPushButton* m_pStop = nullptr;

 private:
  void Idle();
  const tagUploadKind& m_kind;
  CUploadRun m_run;
  CTransferReports m_reports;
  uint64_t m_qwLength = 0;
};

// The configuration export dialog elsewhere in the suite.
using CDeviceOutPortDlg = CExportDialog;

// The configuration import dialog elsewhere in the suite (the upload dialog with a configuration file).
using CDeviceImportDlg = CUploadDialog;

}  // namespace NvrConfig
