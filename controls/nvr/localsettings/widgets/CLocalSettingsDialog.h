#pragma once

// The local storage settings dialog: circular recording, file length, the record drives with
// their sizes and the sub-stream boxes of the device's channels, over a CLocalSettingsController.
// OK runs the controller's checks; a failed check shows its text and keeps the dialog open, a
// passed one hands the settings to the store's setter.

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "CLocalSettingsController.h"

class QCheckBox;
class QComboBox;
class QTreeWidget;

namespace NvrLocalSettings {

class CLocalSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  using SaveFunction = std::function<bool(const LocalStorageSettings&)>;
  using TextFunction = std::function<std::string(const std::string& strKey)>;

  CLocalSettingsDialog(CLocalSettingsController controller, const LocalStorageSettings& stStored,
                       int32_t nChannelCount, SaveFunction save, TextFunction text, QWidget* pParent = nullptr);

  QComboBox& Circular() { return *m_pCircular; }
  QComboBox& Length() { return *m_pLength; }
  QTreeWidget& Drives() { return *m_pDrives; }
  QCheckBox& ChannelBox(int32_t i) { return *m_vecChannels.at(i); }
  QCheckBox& AllBox() { return *m_pAll; }
  // The key of the last failed check, empty when none failed.
  const std::string& LastError() const { return m_strLastError; }
  void OnOK();

 private:
  CLocalSettingsController m_controller;
  SaveFunction m_save;
  TextFunction m_text;
  QComboBox* m_pCircular = nullptr;
  QComboBox* m_pLength = nullptr;
  QTreeWidget* m_pDrives = nullptr;
  std::vector<QCheckBox*> m_vecChannels;
  QCheckBox* m_pAll = nullptr;
  std::string m_strLastError;
};

// The name of the local storage settings dialog elsewhere in the suite.
using CLocalSettingsDlg = CLocalSettingsDialog;

}  // namespace NvrLocalSettings
