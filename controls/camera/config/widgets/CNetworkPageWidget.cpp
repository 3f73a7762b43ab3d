/*
 * Shows a camera's network settings and passes the user's edits to a page model. Handlers tell the
 * model what changed, and ShowModel then copies the model's view back into the controls. The
 * PPPoE, DDNS and UPnP dialogs work on records taken from the network block of the working copy,
 * which are stored back only when the dialog is accepted. Three timers poll the model while the
 * page is shown and redraw it when a poll reports a change.
 */
#include "CNetworkPageWidget.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>

#include <cstring>

#include "CNetworkDialogs.h"
#include "CameraConfigTexts.h"
#include "WidgetHelpers.h"
#include "NetworkDialogsModel.h"

namespace CameraConfig {

namespace {

// The order is shared with the labels in the constructor and the strings in ShowModel; all three
// must change together.
constexpr eNetAddress kAddressControls[5] = {eNetAddress::eAddress, eNetAddress::eMask, eNetAddress::eGateway,
                                             eNetAddress::ePrimaryDns, eNetAddress::eSecondaryDns};
// Paired by index with the periods below: DHCP is polled every 3 seconds, PPPoE and UPnP every 5.
constexpr eNetPoll kPolls[3] = {eNetPoll::ePppoe, eNetPoll::eDhcp, eNetPoll::eUpnp};
constexpr int kPollPeriodsMs[3] = {5000, 3000, 5000};

// Entry 0 means on and entry 1 off. The switch handlers test for index 0 and ShowModel selects by
// the same rule, so the order of the two texts matters.
QComboBox* OnOffCombo(QWidget* pParent) {
  auto* pCombo = new QComboBox(pParent);
  pCombo->addItem(ConfigText("IDS_IDS_SYS_NET_PAGE_DDNS_01"));
  pCombo->addItem(ConfigText("IDS_IDS_SYS_NET_PAGE_DDNS_02"));
  return pCombo;
}

}  // namespace

CNetworkPageWidget::CNetworkPageWidget(CCameraTabModel& tabs, QWidget* pParent)
    : QWidget(pParent), m_pModel(std::make_unique<CNetworkPageModel>(tabs)), m_tabs(tabs) {
  setObjectName(QStringLiteral("CSysNetParamDlg"));
  auto* pForm = new QFormLayout(this);
  auto* pModeRow = new QHBoxLayout;
  m_pMode = new QComboBox(this);
  // The entry's index is cast directly to eNetMode, so these texts must stay in the order of that
  // enum's values.
  for (const char* pszKey : {"IDS_IDS_SYS_NET_PAGE_DHCP_01", "IDS_IDS_SYS_NET_PAGE_DHCP_02", "IDS_IDS_SYS_NET_PAGE_DHCP_03"})
    m_pMode->addItem(ConfigText(pszKey));
  m_pModeSet = new QPushButton(ConfigText("IDS_SET"), this);
  pModeRow->addWidget(m_pMode, 1);
  pModeRow->addWidget(m_pModeSet);
  pForm->addRow(ConfigText("IDS_SYS_NET_MODE"), pModeRow);
  // The activated signal is sent for user choices only, so setCurrentIndex in ShowModel does not
  // come back here.
  connect(m_pMode, &QComboBox::activated, this, [this](int nIndex) {
    m_pModel->OnModeChanged(static_cast<eNetMode>(nIndex));
    ShowModel();
  });
  connect(m_pModeSet, &QPushButton::clicked, this, &CNetworkPageWidget::OnModeSet);

  const char* const apszAddressLabels[5] = {"IDS_SYS_NET_IP", "IDS_SYS_NET_MASK", "IDS_SYS_NET_GATEWAY", "IDS_SYS_NET_DNS1", "IDS_SYS_NET_DNS2"};
  const auto* pAddressValidator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,15}")), this);
  for (int i = 0; i < 5; ++i) {
    m_apAddresses[i] = new QLineEdit(this);
    m_apAddresses[i]->setValidator(pAddressValidator);
    pForm->addRow(ConfigText(apszAddressLabels[i]), m_apAddresses[i]);
    // Places the MAC row between the gateway and the first DNS address.
    if (i == 2) {
      m_pMac = new QLineEdit(this);
      m_pMac->setReadOnly(true);
      pForm->addRow(ConfigText("IDS_SYS_NET_MAC"), m_pMac);
    }
    const eNetAddress eControl = kAddressControls[i];
    connect(m_apAddresses[i], &QLineEdit::textEdited, this,
            [this, eControl](const QString& strText) { m_pModel->OnAddressChanged(eControl, strText.toStdString()); });
  }
  const char* const apszPortLabels[4] = {"IDS_SYS_NET_HTTPPORT", "IDS_SYS_NET_CMDPORT", "IDS_SYS_NET_MEDIAPORT", "IDS_SYS_NET_MOBILEPORT"};
  const auto* pPortValidator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), this);
  for (int i = 0; i < 4; ++i) {
    m_apPorts[i] = new QLineEdit(this);
    m_apPorts[i]->setMaxLength(5);
    m_apPorts[i]->setValidator(pPortValidator);
    pForm->addRow(ConfigText(apszPortLabels[i]), m_apPorts[i]);
    connect(m_apPorts[i], &QLineEdit::textEdited, this, [this, i](const QString& strText) {
      // The model answers with the text the field should show. It is written back only if it
      // differs from what was typed, and setText does not send textEdited, so the handler is not
      // entered again.
      const std::string strShown = m_pModel->OnPortChanged(static_cast<eNetPort>(i), strText.toStdString());
      if (strShown != strText.toStdString()) m_apPorts[i]->setText(QString::fromStdString(strShown));
    });
  }
  auto* pDdnsRow = new QHBoxLayout;
  m_pDdns = OnOffCombo(this);
  m_pDdnsSet = new QPushButton(ConfigText("IDS_SET"), this);
  pDdnsRow->addWidget(m_pDdns, 1);
  pDdnsRow->addWidget(m_pDdnsSet);
  connect(m_pDdnsSet, &QPushButton::clicked, this, &CNetworkPageWidget::OnDdnsSet);
  pForm->addRow(ConfigText("IDS_SYS_NET_DDNS"), pDdnsRow);
  connect(m_pDdns, &QComboBox::activated, this, [this](int nIndex) {
    m_pModel->OnDdnsSwitch(nIndex == 0);
    ShowModel();
  });
  m_pUpnp = OnOffCombo(this);
  m_pUpnpLabel = new QLabel(ConfigText("IDS_SYS_NET_UPNP"), this);
  m_pUpnpSet = new QPushButton(ConfigText("IDS_SET"), this);
  auto* pUpnpRow = new QHBoxLayout;
  pUpnpRow->addWidget(m_pUpnp, 1);
  pUpnpRow->addWidget(m_pUpnpSet);
  pForm->addRow(m_pUpnpLabel, pUpnpRow);
  connect(m_pUpnpSet, &QPushButton::clicked, this, &CNetworkPageWidget::OnUpnpSet);
  connect(m_pUpnp, &QComboBox::activated, this, [this](int nIndex) {
    m_pModel->OnUpnpSwitch(nIndex == 0);
    ShowModel();
  });
  m_pWanAddress = new QLineEdit(this);
  m_pWanAddress->setReadOnly(true);
  m_pWanLabel = new QLabel(ConfigText("IDS_SYS_NET_WANADDR"), this);
  pForm->addRow(m_pWanLabel, m_pWanAddress);
  m_pP2P = OnOffCombo(this);
  pForm->addRow(ConfigText("IDS_SYS_NET_P2P"), m_pP2P);
  connect(m_pP2P, &QComboBox::activated, this, [this](int nIndex) { m_pModel->OnP2PSwitch(nIndex == 0); });

  // The timers are only prepared here; showEvent starts them.
  for (int i = 0; i < 3; ++i) {
    m_apTimers[i] = new QTimer(this);
    m_apTimers[i]->setInterval(kPollPeriodsMs[i]);
    const eNetPoll ePoll = kPolls[i];
    connect(m_apTimers[i], &QTimer::timeout, this, [this, ePoll] { PollTick(ePoll); });
  }
  ShowModel();
}

CNetworkPageWidget::~CNetworkPageWidget() = default;

void CNetworkPageWidget::Refresh() {
  m_pModel->LoadPage();
  ShowModel();
}

// Apply DHCP in DHCP mode; in PPPoE mode the account dialog, which writes user and password
// into the working copy on OK.
void CNetworkPageWidget::OnModeSet() {
  const eNetMode eMode = m_pModel->View().eMode;
  if (eMode == eNetMode::eDhcp) {
    // The model passes text keys, which the default question box translates through ConfigText. A
    // function set by SetConfirm gets the keys untranslated.
    m_pModel->ApplyDhcp(m_fnConfirm ? m_fnConfirm : [this](const std::string& strText, const std::string& strCaption) {
      return AskQuestionBox(this, ConfigText(strCaption), ConfigText(strText));
    });
  } else if (eMode == eNetMode::ePppoe) {
    auto& vecNet = m_tabs.Mirror().Working(eBlock::eNetwork);
    // A copy on the heap, so cancelling the dialog leaves the working copy as it was.
    auto pRecord = std::make_unique<NetCfgStruct>(NetworkRecordOf(vecNet));
    {
      // The dialog edits the record it was given, so the result is read from pRecord. The inner
      // block destroys the dialog before the record is wiped.
      NvrConfig::CPppoeDialog dialog(*pRecord, this);
      if (m_fnRunDialog(dialog) == QDialog::Accepted) StoreNetworkRecord(vecNet, *pRecord);
    }
    // Unlike a plain memset just before the memory is freed, explicit_bzero is not optimised away.
    explicit_bzero(pRecord.get(), sizeof(NetCfgStruct));  // the account's password
  }
  ShowModel();
}

// The whole DDNS part goes to the dialog; on OK it comes back and the page shows it again.
void CNetworkPageWidget::OnDdnsSet() {
  auto& vecNet = m_tabs.Mirror().Working(eBlock::eNetwork);
  auto pRecord = std::make_unique<DDNSCfgStruct>(DdnsRecordOf(vecNet));
  {
    NvrConfig::CDdnsDialog dialog(*pRecord, this);
    if (m_fnRunDialog(dialog) == QDialog::Accepted) {
      // Here the result comes from the dialog's own record, so it must be stored before the block
      // ends and the dialog is gone.
      StoreDdnsRecord(vecNet, dialog.Record());
      // Rebuilds the view from the changed block; without it ShowModel would show the old values.
      m_pModel->LoadPage();
    }
  }
  explicit_bzero(pRecord.get(), sizeof(DDNSCfgStruct));  // the accounts' passwords
  ShowModel();
}

// The 26 words of the UPnP part go to the dialog; on OK its record comes back.
void CNetworkPageWidget::OnUpnpSet() {
  auto& vecNet = m_tabs.Mirror().Working(eBlock::eNetwork);
  NvrConfig::CUpnpDialog dialog(this);
  dialog.SetPorts(UpnpRecordOf(vecNet));
  if (m_fnRunDialog(dialog) == QDialog::Accepted) {
    StoreUpnpRecord(vecNet, dialog.Record());
    // As with DDNS, the view has to be reloaded after the block changes and before it is shown.
    m_pModel->LoadPage();
  }
  ShowModel();
}

// Does nothing while the page is disabled or hidden, whoever calls it. The controls are redrawn
// only when the model reports a change, so a quiet poll leaves them alone.
void CNetworkPageWidget::PollTick(eNetPoll ePoll) {
  if (!isEnabled() || !isVisible()) return;
  if (m_pModel->Poll(ePoll)) ShowModel();
}

// Copies the whole view into the controls. It can run from a poll while the user is typing, so it
// must not disturb fields whose text is already right.
void CNetworkPageWidget::ShowModel() {
  m_bFilling = true;
  const auto& stView = m_pModel->View();
  m_pMode->setCurrentIndex(static_cast<int>(stView.eMode));
  m_pModeSet->setVisible(stView.bModeSetShown);
  const std::string* apstrAddresses[5] = {&stView.strAddress, &stView.strMask, &stView.strGateway,
                                          &stView.strPrimaryDns, &stView.strSecondaryDns};
  for (int i = 0; i < 5; ++i) {
    // setText moves the cursor to the end, so an unchanged field is left untouched.
    if (m_apAddresses[i]->text().toStdString() != *apstrAddresses[i])
      m_apAddresses[i]->setText(QString::fromStdString(*apstrAddresses[i]));
    // Only address, mask and gateway follow this flag; the two DNS fields keep their state.
    if (i < 3) m_apAddresses[i]->setEnabled(stView.bAddressesEnabled);
  }
  m_pMac->setText(QString::fromStdString(stView.strMac));
  for (int i = 0; i < 4; ++i)
    if (m_apPorts[i]->text().toStdString() != stView.astrPorts[i]) m_apPorts[i]->setText(QString::fromStdString(stView.astrPorts[i]));
  m_pDdns->setCurrentIndex(stView.bDdnsOn ? 0 : 1);
  m_pDdnsSet->setEnabled(stView.bDdnsSetEnabled);
  m_pUpnpSet->setEnabled(stView.bUpnpSetEnabled);
  // The casts give the list one element type, which the loop needs. The labels are hidden along
  // with their fields so that no caption is left without a control.
  for (QWidget* pUpnp : {static_cast<QWidget*>(m_pUpnp), static_cast<QWidget*>(m_pUpnpLabel), static_cast<QWidget*>(m_pUpnpSet),
                         static_cast<QWidget*>(m_pWanAddress), static_cast<QWidget*>(m_pWanLabel)})
    pUpnp->setVisible(stView.bUpnpShown);
  m_pUpnp->setCurrentIndex(stView.bUpnpOn ? 0 : 1);
  m_pWanAddress->setText(QString::fromStdString(stView.strWanAddress));
  m_pP2P->setEnabled(stView.bP2PEnabled);
  m_pP2P->setCurrentIndex(stView.bP2POn ? 0 : 1);
  m_bFilling = false;
}

void CNetworkPageWidget::showEvent(QShowEvent* pEvent) {
  QWidget::showEvent(pEvent);
  // Starting a timer begins a full period, so the first poll comes 3 or 5 seconds after the page
  // appears, not at once.
  for (QTimer* pTimer : m_apTimers) pTimer->start();
}

void CNetworkPageWidget::hideEvent(QHideEvent* pEvent) {
  // Stops polling while the page is out of sight; the next showEvent starts it again.
  for (QTimer* pTimer : m_apTimers) pTimer->stop();
  QWidget::hideEvent(pEvent);
}

}  // namespace CameraConfig
