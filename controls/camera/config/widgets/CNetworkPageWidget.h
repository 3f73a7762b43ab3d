#pragma once

// The network page (dialog 401): a thin window over CNetworkPageModel. The DHCP, PPPoE and UPnP
// polls run while the page is shown.

#include <QWidget>

#include <memory>

#include "NetworkPageModel.h"
#include "WidgetHelpers.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace CameraConfig {

class CNetworkPageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit CNetworkPageWidget(CCameraTabModel& tabs, QWidget* pParent = nullptr);
  ~CNetworkPageWidget() override;

  void Refresh();
  // The apply-DHCP question (a question box by default).
  void SetConfirm(CNetworkPageModel::FnConfirm fnConfirm) { m_fnConfirm = std::move(fnConfirm); }
  // The DDNS, PPPoE and UPnP dialogs are run by this (modal by default).
  void SetDialogRunner(FnRunDialog fnRun) { m_fnRunDialog = std::move(fnRun); }
  // One tick of a poll timer.
  void PollTick(eNetPoll ePoll);
  CNetworkPageModel& Model() { return *m_pModel; }

  QComboBox* m_pMode = nullptr;          // 580
  QPushButton* m_pModeSet = nullptr;     // 595
  QLineEdit* m_apAddresses[5] = {};      // 582, 583, 584, 586, 587
  QLineEdit* m_pMac = nullptr;           // 585
  QLineEdit* m_apPorts[4] = {};          // 588 .. 591
  QComboBox* m_pDdns = nullptr;          // 225
  QPushButton* m_pDdnsSet = nullptr;     // 593
  QComboBox* m_pUpnp = nullptr;          // 227
  QPushButton* m_pUpnpSet = nullptr;     // 599
  QLineEdit* m_pWanAddress = nullptr;    // 598
  QComboBox* m_pP2P = nullptr;           // 7456

 protected:
  void showEvent(QShowEvent* pEvent) override;
  void hideEvent(QHideEvent* pEvent) override;

 private:
  void ShowModel();

  std::unique_ptr<CNetworkPageModel> m_pModel;
  QLabel* m_pUpnpLabel = nullptr;
  QLabel* m_pWanLabel = nullptr;
  QTimer* m_apTimers[3] = {};
  bool m_bFilling = false;
  CNetworkPageModel::FnConfirm m_fnConfirm;
  FnRunDialog m_fnRunDialog = &RunModal;
  CCameraTabModel& m_tabs;
  void OnModeSet();
  void OnDdnsSet();
  void OnUpnpSet();
};

}  // namespace CameraConfig
