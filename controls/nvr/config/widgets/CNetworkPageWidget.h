#pragma once

// The network page: connection mode, addresses, DNS servers and ports, dynamic DNS and UPnP, on
// copy A of the network block. The ports and modes go into copy A as they are edited; the save
// reads the address fields (Input) and checks them before anything is sent. While the page
// shows, it polls the device for the addresses of DHCP and PPPoE and for the UPnP mapping.

#include "CConfigPage.h"
#include "ConfigSave.h"
#include "NetworkPage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace NvrConfig {

class CNetworkPageWidget : public CConfigPage {
  Q_OBJECT

 public:
  explicit CNetworkPageWidget(QWidget* pParent = nullptr);
  // Refills the fields from copy A.
  void LoadPage() override;
  // The save reads and checks the fields itself (Input), before anything is sent.
  tagNetworkInput Input() const;

  // One tick of a state poll timer (kDhcpPoll, kPppoePoll, kUpnpPoll); tests call it directly.
  void PollTick(int32_t nTimer);
  // The set button of the DHCP and PPPoE modes; the DDNS and UPnP set buttons.
  void OnSetButton();
  void EditDdns();
  void EditUpnp();

  QComboBox* m_pMode = nullptr;
  QPushButton* m_pModeButton = nullptr;
  QLineEdit* m_pAddress = nullptr;
  QLineEdit* m_pMask = nullptr;
  QLineEdit* m_pGateway = nullptr;
  QLineEdit* m_pMac = nullptr;
  QLineEdit* m_pPrimaryDns = nullptr;
  QLineEdit* m_pSecondaryDns = nullptr;
  QLineEdit* m_pHttpPort = nullptr;
  QLineEdit* m_pCommandPort = nullptr;
  QLineEdit* m_pMediaPort = nullptr;
  QLineEdit* m_pMobilePort = nullptr;
  QComboBox* m_pDdns = nullptr;
  QPushButton* m_pDdnsButton = nullptr;
  QLabel* m_pDdnsStatusLabel = nullptr;
  QLineEdit* m_pDdnsStatus = nullptr;
  QLabel* m_pUpnpLabel = nullptr;
  QComboBox* m_pUpnp = nullptr;
  QPushButton* m_pUpnpButton = nullptr;
  QLabel* m_pUpnpStatusLabel = nullptr;
  QLineEdit* m_pUpnpStatus = nullptr;

 private:
  void ShowMode(int32_t nMode);
  void ShowDdns(bool bOn);
  void ShowUpnp(bool bSelect);
  void ShowAddresses(const std::string& strAddress, const std::string& strMask, const std::string& strGateway);
  void OnPortEdited(QLineEdit* pEdit, ePort port, const QString& strText);

  bool m_bFilling = false;
};

// The network settings page elsewhere in the suite.
using CSysNetParamDlg = CNetworkPageWidget;

}  // namespace NvrConfig
