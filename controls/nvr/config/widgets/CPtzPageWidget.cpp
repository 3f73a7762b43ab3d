/*
 * Shows and changes the PTZ settings of one channel at a time. LoadPage() fills the channel and
 * protocol lists, and ShowChannel() takes a view of the chosen channel from CPtzPageModel and puts
 * it into the controls. Each user change goes straight to the model's setter for the current
 * channel, without a save step here. Combo positions are what the page and the model exchange, so
 * the order of the lists matters.
 */
#include "CPtzPageWidget.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ActiveDeviceContext.h"
#include "CCameraImagePageWidget.h"
#include "ConfigStore.h"
#include "CWidgetTextTarget.h"
#include "ConfigText.h"
#include "PageSupport.h"
#include "PtzPage.h"

namespace NvrConfig {

CPtzPageWidget::CPtzPageWidget(QWidget* pParent) : CConfigPage(pParent) {
  auto* pLayout = new QVBoxLayout(this);
  auto* pTop = new QHBoxLayout();
  m_pChannel = new QComboBox(this);
  pTop->addWidget(IdLabel(this, 7138, "通道:"));
  pTop->addWidget(m_pChannel);
  pTop->addStretch(1);
  pLayout->addLayout(pTop);
  m_pSourceNotice = new QLabel(
      LanguageText("IDS_CAMERA_PTZ_PAGE_ON_SOURCE", QString::fromUtf8("该通道的云台在其视频源设备上设置。")), this);
  m_pSourceNotice->setWordWrap(true);
  // ShowChannel() shows either this notice or the settings, never both.
  m_pSourceNotice->hide();
  pLayout->addWidget(m_pSourceNotice);
  // The settings sit in a widget of their own, so one call hides them all together with their
  // labels.
  m_pSettings = new QWidget(this);
  auto* pForm = new QFormLayout(m_pSettings);
  pForm->setContentsMargins(0, 0, 0, 0);
  m_pMode = new QComboBox(m_pSettings);
  m_pMode->addItem(LanguageText("IDS_CAMERA_IMAGE_PAGE_KZMS_001", QString::fromUtf8("RS485")));
  m_pMode->addItem(LanguageText("IDS_CAMERA_IMAGE_PAGE_KZMS_002", QString::fromUtf8("同轴")));
  m_pProtocol = new QComboBox(m_pSettings);
  m_pAddress = new QLineEdit(m_pSettings);
  m_pBaudRate = new QComboBox(m_pSettings);
  const char* const kRateKeys[] = {"IDS_CAMERA_PTZ_PAGE_BAUD_RATE_004", "IDS_CAMERA_PTZ_PAGE_BAUD_RATE_003",
                                   "IDS_CAMERA_PTZ_PAGE_BAUD_RATE_002", "IDS_CAMERA_PTZ_PAGE_BAUD_RATE_001"};
  // Keys and rates are paired by position, so kRateKeys needs an entry for each of kBaudRates in
  // the same order. The position is also what SetBaudRate receives.
  for (std::size_t i = 0; i < std::size(kBaudRates); ++i)
    m_pBaudRate->addItem(LanguageText(kRateKeys[i], QString::number(kBaudRates[i])));
  m_pCopyTarget = new QComboBox(m_pSettings);
  m_pCopyButton = new QPushButton(QString::fromUtf8("复制"), m_pSettings);
  NvrCommon::SetControlId(m_pCopyButton, 438);
  auto* pCopy = new QHBoxLayout();
  pCopy->addWidget(m_pCopyTarget, 1);
  pCopy->addWidget(m_pCopyButton);
  pForm->addRow(IdLabel(m_pSettings, 7244, "控制模式:"), m_pMode);
  pForm->addRow(IdLabel(m_pSettings, 7245, "云台协议:"), m_pProtocol);
  pForm->addRow(IdLabel(m_pSettings, 7246, "云台地址:"), m_pAddress);
  pForm->addRow(IdLabel(m_pSettings, 7247, "波特率:"), m_pBaudRate);
  pForm->addRow(IdLabel(m_pSettings, 7179, "复制到:"), pCopy);
  pLayout->addWidget(m_pSettings);
  pLayout->addStretch(1);
  ApplyPageTexts(this, "IDD_CAMERA_PTZ_PAGE");

  // This signal comes for changes made by code too. The other combos use activated, which only the
  // user triggers, so filling them in ShowChannel() writes nothing back to the model.
  connect(m_pChannel, &QComboBox::currentIndexChanged, this, [this] { ShowChannel(); });
  connect(m_pMode, &QComboBox::activated, this, [this](int nPosition) { CPtzPageModel::SetMode(Channel(), nPosition); });
  connect(m_pProtocol, &QComboBox::activated, this, [this](int nPosition) {
    // The combo is filled from m_vecProtocols in the same order, so the position picks the name to
    // store.
    if (nPosition >= 0 && nPosition < static_cast<int>(m_vecProtocols.size()))
      CPtzPageModel::SetProtocol(Channel(), m_vecProtocols[static_cast<std::size_t>(nPosition)]);
  });
  connect(m_pBaudRate, &QComboBox::activated, this, [this](int nPosition) { CPtzPageModel::SetBaudRate(Channel(), nPosition); });
  // Only what the user types is stored; texts the page sets itself are not.
  connect(m_pAddress, &QLineEdit::textEdited, this, &CPtzPageWidget::AddressEdited);
  connect(m_pCopyButton, &QPushButton::clicked, this, &CPtzPageWidget::CopyToChannels);
}

// This is -1 while the channel list is empty, as for each QComboBox without a selection.
int32_t CPtzPageWidget::Channel() const { return m_pChannel->currentIndex(); }

void CPtzPageWidget::LoadPage() {
  FillChannelLists(m_pChannel, m_pCopyTarget);
  // The protocol names must be in place before the closing ShowChannel(), which passes them to
  // Fill() and selects by position in them. That call is needed even if the channel did not
  // change, since clearing the combo dropped its selection.
  m_vecProtocols = PtzProtocolNames();
  m_pProtocol->clear();
  for (const std::string& strName : m_vecProtocols) m_pProtocol->addItem(QString::fromStdString(strName));
  ShowChannel();
}

void CPtzPageWidget::ShowChannel() {
  const int32_t nChannel = Channel();
  // Without a valid channel the controls keep what they show.
  if (!CPtzPageModel::IsChannel(nChannel)) return;
  const tagPtzView stView = CPtzPageModel::Fill(nChannel, m_vecProtocols);
  m_pProtocol->setCurrentIndex(stView.nProtocol);
  m_pAddress->setText(QString::number(stView.nAddress));
  m_pBaudRate->setCurrentIndex(stView.nBaudRate);
  m_pMode->setCurrentIndex(stView.nMode);
  m_pSettings->setVisible(stView.bSettingsShown);
  m_pSourceNotice->setVisible(!stView.bSettingsShown);
}

void CPtzPageWidget::AddressEdited(const QString& strText) {
  const int32_t nChannel = Channel();
  // This runs at each edit of the text, not only when the field is left, so a wrong digit is
  // reported at once.
  if (CPtzPageModel::SetAddress(nChannel, strText.toStdString())) return;
  ShowConfigError(this, LanguageText("IDS_CAMERA_PTZ_PAGE_DECODERADDRESS_ERROR_01", QString::fromUtf8("云台地址必须在0-255之间")));
  // The stored address is read afresh from the model. setText() does not emit textEdited, so this
  // does not come back into the handler.
  m_pAddress->setText(QString::number(CPtzPageModel::Fill(nChannel, m_vecProtocols).nAddress));
}

void CPtzPageWidget::CopyToChannels() {
  // Null means success. Otherwise the result is a text key, which also serves as the text if the
  // language has none.
  const char* pszError = CPtzPageModel::CopyToChannels(NCL::Ciu(), NvrCommon::ActiveDeviceContext().nLoginHandle, Channel(),
                                                       m_pCopyTarget->currentIndex());
  if (pszError != nullptr) ShowConfigError(this, LanguageText(pszError, QString::fromLatin1(pszError)));
}

}  // namespace NvrConfig
