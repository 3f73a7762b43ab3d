#pragma once

// The network page's three small dialogs: the dynamic-DNS service and account (on a copy of the
// DDNS part), the PPPoE account (straight into copy A) and the UPnP port mapping the device
// reports (on a copy of the UPnP part). None of them talks to the device.

#include <QDialog>

#include "ClientConfigTypes.h"

class QComboBox;
class QLineEdit;

namespace NvrConfig {

class CDdnsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CDdnsDialog(const DDNSCfgStruct& stRecord, QWidget* pParent = nullptr);
  ~CDdnsDialog() override;
  const DDNSCfgStruct& Record() const { return m_stRecord; }

  QComboBox* m_pServer = nullptr;
  QLineEdit* m_pDomain = nullptr;
  QLineEdit* m_pUser = nullptr;
  QLineEdit* m_pPassword = nullptr;
  QComboBox* m_pInterval = nullptr;
  QLineEdit* m_pStatus = nullptr;

  void accept() override;

 private:
  void ShowEntry(int nEntry);

  DDNSCfgStruct m_stRecord;  // holds the accounts' passwords: wiped with the dialog
};

// The name of the DDNS dialog elsewhere in the suite.
using CSysNetPageDDNSSetDlg = CDdnsDialog;

class CPppoeDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CPppoeDialog(QWidget* pParent = nullptr);
  // On the given copy of the network block instead of the store's copy A (the camera edition
  // keeps its own).
  CPppoeDialog(NetCfgStruct& stNetwork, QWidget* pParent);

  QLineEdit* m_pUser = nullptr;
  QLineEdit* m_pPassword = nullptr;
  QLineEdit* m_pStatus = nullptr;

  void accept() override;

 private:
  NetCfgStruct& m_stNetwork;
};

// The name of the PPPoE dialog elsewhere in the suite.
using CSysNetPageXDSLSetDlg = CPppoeDialog;

class CUpnpDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CUpnpDialog(QWidget* pParent = nullptr);
  // Takes the part and shows it.
  void SetPorts(const UPNPConfigStruct& stRecord);
  const UPNPConfigStruct& Record() const { return m_stRecord; }

  QLineEdit* m_pGateway = nullptr;
  QLineEdit* m_pCommand = nullptr;
  QLineEdit* m_pMedia = nullptr;
  QLineEdit* m_pHttp = nullptr;
  QLineEdit* m_pMobile = nullptr;

  void accept() override;

 private:
  void Show();

  UPNPConfigStruct m_stRecord{};
};

// The name of the UPnP dialog elsewhere in the suite.
using CSysNetUPNPParamDlg = CUpnpDialog;

}  // namespace NvrConfig
