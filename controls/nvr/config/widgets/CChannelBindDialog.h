#pragma once

// The channel-binding dialog: the source devices with their channels on the left, the binding of
// the chosen decoder channel on the right with a live preview of the bound source channel, played
// by the worker of ChannelBind.h. It edits the working copies only; its opener saves them after
// OK (the source-device block and the decoder bindings go with the save of all settings).

#include <QDialog>

#include <functional>
#include <memory>

#include "ChannelBind.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Platform {
class CVideoSurface;
}

namespace NvrConfig {

// The source-device dialog on one slot of copy A: address, command port, user name, password and
// channel count, stored by OK (CChannelBindModel::StoreSourceDevice).
class CSourceDeviceDialog : public QDialog {
  Q_OBJECT

 public:
  CSourceDeviceDialog(int32_t nSlot, QWidget* pParent = nullptr);
  void accept() override;

  QLineEdit* m_pAddress = nullptr;
  QLineEdit* m_pPort = nullptr;
  QLineEdit* m_pUserName = nullptr;
  QLineEdit* m_pPassword = nullptr;
  QLineEdit* m_pChannels = nullptr;

 private:
  const int32_t m_nSlot;
};

// The name of the source device dialog elsewhere in the suite.
using CSourceDeviceDlg = CSourceDeviceDialog;

// How add and modify open the source-device dialog on a slot (CSourceDeviceDialog; tests put their
// own in place): true after it stored the slot. Unset: add and modify do nothing.
std::function<bool(QWidget*, int32_t nSlot)>& SourceDeviceDialog();

class CChannelBindDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CChannelBindDialog(NCL::ICiu& ciu, QWidget* pParent = nullptr);
  ~CChannelBindDialog() override;

  void FillTree(bool bSelectFirst);
  void DecoderChannelChanged();
  void SourceChannelChanged();
  void TreeDoubleClicked(QTreeWidgetItem* pItem);
  void AddSource();
  void ModifySource();
  void DeleteSource();
  // The worker's result, on the UI thread.
  void ShowState(int32_t nResult);

  QTreeWidget* m_pTree = nullptr;
  QComboBox* m_pDecoder = nullptr;
  QComboBox* m_pSource = nullptr;
  QLabel* m_pState = nullptr;
  QPushButton* m_pAdd = nullptr;
  QPushButton* m_pModify = nullptr;
  QPushButton* m_pDelete = nullptr;
  QPushButton* m_pSave = nullptr;
  Platform::CVideoSurface* m_pPreview = nullptr;

 protected:
  void done(int nResult) override;

 private:
  void ShowBinding();
  void StoreBinding();
  void WakeWorker();
  void StopWorker();
  int32_t SelectedSlot() const;

  int32_t m_nRequestedKey = kNoSource;
  std::unique_ptr<CChannelBindWorker> m_pWorker;
};

// The name of the channel binding dialog elsewhere in the suite.
using CChannelBindDlg = CChannelBindDialog;

}  // namespace NvrConfig
