#pragma once

// The Wi-Fi page (dialog 6616) with its hotspot dialog (6617): thin windows over WifiPageModel.h.
// The hotspot list is refreshed every 5 seconds while the page is shown.

#include <QWidget>

#include "CameraSave.h"
#include "WifiPageModel.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace CameraConfig {

class CWifiPageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit CWifiPageWidget(CCameraTabModel& tabs, QWidget* pParent = nullptr);
  void Refresh();
  // The address controls as the save reads them.
  tagWifiControls Controls() const;
  CWifiPageModel& Model() { return m_model; }

  QComboBox* m_pEnable = nullptr;   // 275
  QComboBox* m_pDhcp = nullptr;     // 273
  QLineEdit* m_apAddresses[5] = {};  // 282, 283, 284, 7114, 7115
  QLineEdit* m_pMac = nullptr;      // 235
  QTableWidget* m_pList = nullptr;  // 326
  QLineEdit* m_pInUse = nullptr;    // 7119
  QPushButton* m_pDisconnect = nullptr;  // 302

 protected:
  void showEvent(QShowEvent* pEvent) override;
  void hideEvent(QHideEvent* pEvent) override;

 private:
  void ShowModel();
  void OpenHotspot(int32_t nEntry, bool bEditable);
  CCameraTabModel& m_tabs;
  CWifiPageModel m_model;
  QTimer* m_pTimer = nullptr;
};

// The Wi-Fi page elsewhere in the suite.
using CWifiDlg = CWifiPageWidget;

}  // namespace CameraConfig
