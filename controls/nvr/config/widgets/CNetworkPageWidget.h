#pragma once

// The network page's address and port fields, filled from copy A of the network block; the save
// reads them (tagNetworkInput) and checks them before anything is sent.

#include "CConfigPage.h"
#include "ConfigSave.h"

class QComboBox;
class QLineEdit;

namespace NvrConfig {

class CNetworkPageWidget : public CConfigPage {
  Q_OBJECT

 public:
  explicit CNetworkPageWidget(QWidget* pParent = nullptr);
  // Refills the fields from copy A.
  void LoadPage() override;
  // The save reads and checks the fields itself (Input), before anything is sent.
  tagNetworkInput Input() const;

  QLineEdit* m_pAddress = nullptr;
  QLineEdit* m_pMask = nullptr;
  QLineEdit* m_pGateway = nullptr;
  QLineEdit* m_pPrimaryDns = nullptr;
  QLineEdit* m_pSecondaryDns = nullptr;
  QLineEdit* m_pHttpPort = nullptr;
  QLineEdit* m_pCommandPort = nullptr;
  QLineEdit* m_pMediaPort = nullptr;
  QLineEdit* m_pMobilePort = nullptr;
  QComboBox* m_pMode = nullptr;
};

// The mask field's text as the address control gives it: first byte high, 0 when not an address.
uint32_t MaskValueOf(const std::string& strText);

}  // namespace NvrConfig
