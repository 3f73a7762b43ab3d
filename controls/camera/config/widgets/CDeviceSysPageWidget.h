#pragma once

// The device system page (dialog 384): restore the factory settings, and the export, import,
// PTZ protocol and upgrade dialogs, which are the NVR control's own on the camera's login.

#include <QWidget>

#include <functional>

#include "CameraTabModel.h"
#include "ICiu.h"

class QDialog;
class QPushButton;

namespace CameraConfig {

class CDeviceSysPageWidget : public QWidget {
  Q_OBJECT

 public:
  CDeviceSysPageWidget(CCameraTabModel& tabs, NCL::ICiu& ciu, QWidget* pParent = nullptr);
  void Refresh() {}
  void OnRestoreDefaults();
  // Runs a dialog modally (tests drive it themselves).
  std::function<void(QDialog& dialog)> m_fnRunDialog;

  QPushButton* m_pRestore = nullptr;      // 550
  QPushButton* m_pExport = nullptr;       // 551
  QPushButton* m_pImport = nullptr;       // 552
  QPushButton* m_pPtzProtocol = nullptr;  // 553
  QPushButton* m_pUpgrade = nullptr;      // 554

 private:
  void OnPtzProtocols();
  CCameraTabModel& m_tabs;
  NCL::ICiu& m_ciu;
};

}  // namespace CameraConfig
