#pragma once

// The PTZ page: per channel the control mode, the protocol, the address and the baud rate of the
// serial line, written into copy A of the decoder block at once; the copy to other channels goes
// to the device at once.

#include <string>
#include <vector>

#include "CConfigPage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace NvrConfig {

class CPtzPageWidget : public CConfigPage {
  Q_OBJECT

 public:
  explicit CPtzPageWidget(QWidget* pParent = nullptr);
  void LoadPage() override;
  void ShowChannel();
  // The address typed: stored when 0..255, else the message and the stored address again.
  void AddressEdited(const QString& strText);
  void CopyToChannels();

  QComboBox* m_pChannel = nullptr;
  QComboBox* m_pMode = nullptr;
  QComboBox* m_pProtocol = nullptr;
  QLineEdit* m_pAddress = nullptr;
  QComboBox* m_pBaudRate = nullptr;
  QComboBox* m_pCopyTarget = nullptr;
  QPushButton* m_pCopyButton = nullptr;
  // Shown instead of the settings for a channel whose camera is set up on its source device.
  QLabel* m_pSourceNotice = nullptr;

 private:
  int32_t Channel() const;
  QWidget* m_pSettings = nullptr;
  std::vector<std::string> m_vecProtocols;
};

// The camera PTZ page elsewhere in the suite.
using CCameraPTZPage = CPtzPageWidget;

}  // namespace NvrConfig
