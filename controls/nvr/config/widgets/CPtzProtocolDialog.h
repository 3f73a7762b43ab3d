#pragma once

// The PTZ protocol dialog: installed protocols on the left, installable ones (the device's and
// the library files of a local folder) on the right; moving one installs or uninstalls it.

#include <QDialog>

#include <functional>
#include <memory>

#include "ConfigTransfer.h"
#include "PtzProtocols.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace NvrConfig {

class CPtzProtocolDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CPtzProtocolDialog(QWidget* pParent = nullptr);
  // On another login and another working copy of the table (the camera control's dialog);
  // fnTableChanged runs after each change of that copy (a switch or a fresh read).
  CPtzProtocolDialog(NCL::ICiu& ciu, int32_t hUser, PTZProCfgStruct& stTable, std::function<void()> fnTableChanged,
                     QWidget* pParent);
  void OnChooseFolder();
  void OnRemoveProtocol();
  void OnAddProtocol();
  void OnDownloadBlock(int64_t nLength);
  void OnUploadStatus(int64_t nStatus, int64_t nBytes);
  const CPtzProtocols& Model() const { return m_model; }

  QLineEdit* m_pFolder = nullptr;
  QListWidget* m_pInstalled = nullptr;
  QListWidget* m_pAvailable = nullptr;
  QPushButton* m_pRemove = nullptr;
  QPushButton* m_pAdd = nullptr;

 private:
  void ShowLists();
  bool SwitchEntry(uint32_t dwEntry, bool bInstall);
  void Refresh();
  NCL::ICiu& m_ciu;
  const int32_t m_hUser;
  std::function<void()> m_fnTableChanged;
  CPtzProtocols m_model;
  CExportRun m_download;
  CUploadRun m_upload;
  CTransferReports m_downloadReports, m_uploadReports;
  uint32_t m_dwEntry = 0;       // the entry being uninstalled by download
  std::string m_strUploading;   // the folder library being installed
};

// The name of the PTZ protocol dialog elsewhere in the suite.
using CDevicePTZProtocolDlg = CPtzProtocolDialog;

}  // namespace NvrConfig
