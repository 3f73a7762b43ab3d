#pragma once

// The device system page: restore the factory defaults, and the buttons of the configuration
// export and import, firmware upgrade and PTZ protocol dialogs.

#include <functional>

#include "CConfigPage.h"

class QDialog;

class QPushButton;

namespace NvrConfig {

class CDeviceSysPage : public CConfigPage {
  Q_OBJECT

 public:
  explicit CDeviceSysPage(QWidget* pParent = nullptr);
  void LoadPage() override {}
  void OnRestoreDefaults();
  // Runs a dialog modally (tests drive it themselves).
  std::function<void(QDialog& dialog)> m_fnRunDialog;

  QPushButton* m_pRestore = nullptr;
  QPushButton* m_pExport = nullptr;
  QPushButton* m_pImport = nullptr;
  QPushButton* m_pUpgrade = nullptr;
  QPushButton* m_pPtzProtocol = nullptr;
};

}  // namespace NvrConfig
