#include "CNetworkPageWidget.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include "ConfigStore.h"
#include "ControlText.h"
#include "ControlUtilities.h"

namespace NvrConfig {

namespace {

QString FieldText(const char* pField, std::size_t size) {
  return QString::fromStdString(NvrCommon::BoundedText(pField, size));
}

}  // namespace

uint32_t MaskValueOf(const std::string& strText) {
  if (!NvrCommon::IsValidIPAddress(strText.c_str())) return 0;
  uint32_t dwValue = 0;
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t end = strText.find('.', start);
    dwValue = (dwValue << 8) | static_cast<uint32_t>(std::stoul(strText.substr(start, end - start)));
    start = end + 1;
  }
  return dwValue;
}

CNetworkPageWidget::CNetworkPageWidget(QWidget* pParent) : CConfigPage(pParent) {
  auto* pForm = new QFormLayout(this);
  m_pMode = new QComboBox(this);
  m_pMode->addItems({QStringLiteral("Static address"), QStringLiteral("DHCP"),
                     QStringLiteral("PPPoE")});
  pForm->addRow(QStringLiteral("Connection"), m_pMode);
  // The labels are the page's defaults until its dialog texts come from the language file.
  auto addEdit = [&](const char* pszLabel) {
    auto* pEdit = new QLineEdit(this);
    pForm->addRow(QString::fromUtf8(pszLabel), pEdit);
    return pEdit;
  };
  m_pAddress = addEdit("IP address");
  m_pMask = addEdit("Subnet mask");
  m_pGateway = addEdit("Gateway");
  m_pPrimaryDns = addEdit("Primary DNS");
  m_pSecondaryDns = addEdit("Secondary DNS");
  m_pHttpPort = addEdit("HTTP port");
  m_pCommandPort = addEdit("Signalling port");
  m_pMediaPort = addEdit("Media port");
  m_pMobilePort = addEdit("Mobile port");
}

void CNetworkPageWidget::LoadPage() {
  const NetCfgStruct& stNet = CConfigStore::Instance().Network().stWorking;
  m_pMode->setCurrentIndex(stNet.PPPoECfg.PPPoEEnable != 0 ? 2 : (stNet.DHCPCfg.DhcpEnable != 0 ? 1 : 0));
  m_pAddress->setText(FieldText(stNet.NetEth.IPAddress, sizeof stNet.NetEth.IPAddress));
  m_pMask->setText(FieldText(stNet.NetEth.SubnetMask, sizeof stNet.NetEth.SubnetMask));
  m_pGateway->setText(FieldText(stNet.NetEth.Gateway, sizeof stNet.NetEth.Gateway));
  m_pPrimaryDns->setText(FieldText(stNet.DNSCfg.PrimaryDNS, sizeof stNet.DNSCfg.PrimaryDNS));
  m_pSecondaryDns->setText(FieldText(stNet.DNSCfg.SecondaryDNS, sizeof stNet.DNSCfg.SecondaryDNS));
  m_pHttpPort->setText(QString::number(stNet.HttpCfg.HttpPort));
  m_pCommandPort->setText(QString::number(stNet.ListenPortCfg.LocalCmdPort));
  m_pMediaPort->setText(QString::number(stNet.ListenPortCfg.LocalMediaPort));
  m_pMobilePort->setText(QString::number(stNet.MobileCfg.TideMobile.MobilePort));
}

tagNetworkInput CNetworkPageWidget::Input() const {
  tagNetworkInput stInput;
  stInput.nConnectionMode = m_pMode->currentIndex();
  stInput.strIPAddress = m_pAddress->text().toStdString();
  stInput.strSubnetMask = m_pMask->text().toStdString();
  stInput.strGateway = m_pGateway->text().toStdString();
  stInput.strPrimaryDns = m_pPrimaryDns->text().toStdString();
  stInput.strSecondaryDns = m_pSecondaryDns->text().toStdString();
  stInput.dwSubnetMask = MaskValueOf(stInput.strSubnetMask);
  stInput.strHttpPort = m_pHttpPort->text().toStdString();
  stInput.strCommandPort = m_pCommandPort->text().toStdString();
  stInput.strMediaPort = m_pMediaPort->text().toStdString();
  stInput.strMobilePort = m_pMobilePort->text().toStdString();
  return stInput;
}

}  // namespace NvrConfig
