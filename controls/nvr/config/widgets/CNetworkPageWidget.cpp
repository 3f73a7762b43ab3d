/*
 * Shows the working network block and writes edits of modes, addresses and ports into it as they
 * happen. LoadPage carries the block into the widgets, signal handlers carry user changes back,
 * and the set buttons open dialogs or switch the device to DHCP. Timers started in the constructor
 * feed PollTick, which refreshes the address and UPnP fields while the page is visible. m_bFilling
 * is shared by the loading code and the combo box handlers: it is raised around each selection
 * made by code, so that it is not taken for a user's choice and written back.
 */
#include "CNetworkPageWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "ActiveDeviceContext.h"
#include "CNetworkDialogs.h"
#include "ConfigStore.h"
#include "ControlText.h"
#include "ControlUtilities.h"
#include "ICiu.h"
#include "PageDialogs.h"

namespace NvrConfig {

namespace {

// Reads a fixed-size text field of the record; size is the full array size, taken with sizeof at
// the member.
QString FieldText(const char* pField, std::size_t size) {
  return QString::fromStdString(NvrCommon::BoundedText(pField, size));
}

// Looks the block up on each call, so the handlers below need not hold a reference to it between
// events.
NetCfgStruct& Net() { return CConfigStore::Instance().Network().stWorking; }

}  // namespace

// Builds the rows, then connects the handlers, so the items added to the combo boxes here trigger
// none of them. The fields stay empty until LoadPage runs.
CNetworkPageWidget::CNetworkPageWidget(QWidget* pParent) : CConfigPage(pParent) {
  auto* pGrid = new QGridLayout(this);
  int nRow = 0;
  // Appends one row and moves nRow on, so the order of the calls is the order on screen. It
  // returns the label because the status and UPnP rows are hidden together with theirs.
  const auto addRow = [&](const char* pszKey, const char* pszDefault, QWidget* pField, QWidget* pAfter = nullptr) {
    auto* pLabel = new QLabel(PageText(pszKey, pszDefault), this);
    pGrid->addWidget(pLabel, nRow, 0);
    pGrid->addWidget(pField, nRow, 1);
    if (pAfter != nullptr) pGrid->addWidget(pAfter, nRow, 2);
    ++nRow;
    return pLabel;
  };
  // Row 0 means on and row 1 means off; the handlers test nPosition == 0 and the loading code
  // selects by the same rule.
  const auto onOff = [this] {
    auto* pList = new QComboBox(this);
    pList->addItem(PageText("IDS_IDS_SYS_NET_PAGE_DDNS_01", "启用"));
    pList->addItem(PageText("IDS_IDS_SYS_NET_PAGE_DDNS_02", "禁用"));
    return pList;
  };
  const auto edit = [this] { return new QLineEdit(this); };
  // The row numbers are the connection modes: 0 static, 1 DHCP, 2 PPPoE. LoadPage selects the row
  // ConnectionModeOf answers, and the handler passes the row on to ApplyConnectionMode, so the
  // items cannot be reordered on their own.
  m_pMode = new QComboBox(this);
  m_pMode->addItem(PageText("IDS_IDS_SYS_NET_PAGE_DHCP_01", "静态地址"));
  m_pMode->addItem(PageText("IDS_IDS_SYS_NET_PAGE_DHCP_02", "DHCP"));
  m_pMode->addItem(PageText("IDS_IDS_SYS_NET_PAGE_DHCP_03", "PPPoE"));
  m_pModeButton = new QPushButton(PageText("IDS_SET", "设置"), this);
  m_pModeButton->setVisible(false);
  addRow("IDS_SYS_NET_MODE", "连接方式", m_pMode, m_pModeButton);
  m_pAddress = edit();
  addRow("IDS_SYS_NET_IP", "IP地址", m_pAddress);
  m_pMask = edit();
  addRow("IDS_SYS_NET_MASK", "子网掩码", m_pMask);
  m_pGateway = edit();
  addRow("IDS_SYS_NET_GATEWAY", "网关", m_pGateway);
  m_pMac = edit();
  m_pMac->setReadOnly(true);
  addRow("IDS_SYS_NET_MAC", "MAC地址", m_pMac);
  m_pPrimaryDns = edit();
  addRow("IDS_SYS_NET_DNS1", "首选DNS", m_pPrimaryDns);
  m_pSecondaryDns = edit();
  addRow("IDS_SYS_NET_DNS2", "备用DNS", m_pSecondaryDns);
  const auto port = [this] {
    auto* pEdit = new QLineEdit(this);
    pEdit->setMaxLength(5);
    // The validator just keeps the entry to a number of up to five digits. A value such as 70000
    // passes it and reaches OnPortEdited, where ClampPort applies the range of the particular
    // port.
    pEdit->setValidator(new QIntValidator(0, 99999, pEdit));
    return pEdit;
  };
  m_pHttpPort = port();
  addRow("IDS_SYS_NET_HTTPPORT", "HTTP端口", m_pHttpPort);
  m_pCommandPort = port();
  addRow("IDS_SYS_NET_CMDPORT", "信令端口", m_pCommandPort);
  m_pMediaPort = port();
  addRow("IDS_SYS_NET_MEDIAPORT", "媒体端口", m_pMediaPort);
  m_pMobilePort = port();
  addRow("IDS_SYS_NET_MOBILEPORT", "手机端口", m_pMobilePort);
  m_pDdns = onOff();
  m_pDdnsButton = new QPushButton(PageText("IDS_SET", "设置"), this);
  addRow("IDS_SYS_NET_DDNS", "DDNS", m_pDdns, m_pDdnsButton);
  m_pDdnsStatus = edit();
  m_pDdnsStatus->setReadOnly(true);
  m_pDdnsStatusLabel = addRow("IDS_SYS_NET_STATE", "状态:", m_pDdnsStatus);
  m_pUpnp = onOff();
  m_pUpnpButton = new QPushButton(PageText("IDS_SET", "设置"), this);
  m_pUpnpLabel = addRow("IDS_SYS_NET_UPNP", "UPNP:", m_pUpnp, m_pUpnpButton);
  m_pUpnpStatus = edit();
  m_pUpnpStatus->setReadOnly(true);
  m_pUpnpStatusLabel = addRow("IDS_SYS_NET_STATE", "状态:", m_pUpnpStatus);
  pGrid->setRowStretch(nRow, 1);
  pGrid->setColumnStretch(3, 1);

  // A cleared selection reports -1, which is no mode and must not reach ApplyConnectionMode.
  connect(m_pMode, &QComboBox::currentIndexChanged, this, [this](int nMode) {
    if (!m_bFilling && nMode >= 0) ShowMode(nMode);
  });
  connect(m_pDdns, &QComboBox::currentIndexChanged, this, [this](int nPosition) {
    if (m_bFilling) return;
    SetDdns(Net(), nPosition == 0);
    ShowDdns(nPosition == 0);
  });
  connect(m_pUpnp, &QComboBox::currentIndexChanged, this, [this](int nPosition) {
    if (m_bFilling) return;
    // The block is changed first; then the set button follows the switch, and turning UPnP off
    // clears the shown address.
    SetUpnp(Net(), nPosition == 0);
    m_pUpnpButton->setEnabled(nPosition == 0);
    if (nPosition != 0) m_pUpnpStatus->clear();
  });
  // A typed address goes into copy A at once: the mode switch refills the fields from copy A.
  const std::pair<QLineEdit*, eAddressField> aAddresses[] = {{m_pAddress, eAddressField::eAddress},
                                                             {m_pMask, eAddressField::eMask},
                                                             {m_pGateway, eAddressField::eGateway},
                                                             {m_pPrimaryDns, eAddressField::ePrimaryDns},
                                                             {m_pSecondaryDns, eAddressField::eSecondaryDns}};
  for (const auto& [pEdit, field] : aAddresses) {
    // The lambda copies the field because aAddresses ends with the constructor. textEdited reports
    // typing only, so addresses put in by ShowAddresses are not stored back through here.
    connect(pEdit, &QLineEdit::textEdited, this, [field = field](const QString& strText) {
      StoreAddressField(Net(), field, strText.toStdString());
    });
  }
  const std::pair<QLineEdit*, ePort> aPorts[] = {{m_pHttpPort, ePort::eHttp}, {m_pCommandPort, ePort::eCommand},
                                                 {m_pMediaPort, ePort::eMedia}, {m_pMobilePort, ePort::eMobile}};
  for (const auto& [pEdit, port] : aPorts) {
    connect(pEdit, &QLineEdit::textEdited, this,
            [this, pEdit = pEdit, port = port](const QString& strText) { OnPortEdited(pEdit, port, strText); });
  }
  connect(m_pModeButton, &QPushButton::clicked, this, &CNetworkPageWidget::OnSetButton);
  connect(m_pDdnsButton, &QPushButton::clicked, this, &CNetworkPageWidget::EditDdns);
  connect(m_pUpnpButton, &QPushButton::clicked, this, &CNetworkPageWidget::EditUpnp);
  // Periods in milliseconds. The timers run for the whole life of the page, whatever the mode, and
  // belong to it as children; PollTick decides whether a tick does anything.
  const std::pair<int32_t, int> aTimers[] = {{kDhcpPoll, 3000}, {kPppoePoll, 5000}, {kUpnpPoll, 5000}};
  for (const auto& [nTimer, nPeriod] : aTimers) {
    auto* pTimer = new QTimer(this);
    connect(pTimer, &QTimer::timeout, this, [this, nTimer = nTimer] { PollTick(nTimer); });
    pTimer->start(nPeriod);
  }
}

void CNetworkPageWidget::ShowAddresses(const std::string& strAddress, const std::string& strMask,
                                       const std::string& strGateway) {
  m_pAddress->setText(QString::fromStdString(strAddress));
  m_pMask->setText(QString::fromStdString(strMask));
  m_pGateway->setText(QString::fromStdString(strGateway));
}

// Writes the mode into the block first and shows what comes back, so this is a change of the block
// and not just a display step. The view tells whether the three address edits are open, whether
// the set button appears and which addresses to show.
void CNetworkPageWidget::ShowMode(int32_t nMode) {
  const tagModeView stView = ApplyConnectionMode(Net(), nMode);
  for (QLineEdit* pEdit : {m_pAddress, m_pMask, m_pGateway}) pEdit->setEnabled(stView.bAddressesEditable);
  m_pModeButton->setVisible(stView.bSetButtonShown);
  ShowAddresses(stView.strAddress, stView.strMask, stView.strGateway);
}

// Clears the old status in both directions, so switching DDNS back on does not bring up a stale
// text.
void CNetworkPageWidget::ShowDdns(bool bOn) {
  m_pDdnsButton->setEnabled(bOn);
  m_pDdnsStatus->clear();
  m_pDdnsStatus->setVisible(bOn);
  m_pDdnsStatusLabel->setVisible(bOn);
}

// With bSelect the on/off choice is taken from the block, as on loading; without it, as on a poll,
// the choice on screen stays and just the address is refreshed. A hidden row is also disabled, and
// its contents are left as they were.
void CNetworkPageWidget::ShowUpnp(bool bSelect) {
  const NetCfgStruct& stNet = Net();
  const bool bShown = UpnpRowShown(stNet);
  for (QWidget* pWidget : std::initializer_list<QWidget*>{m_pUpnp, m_pUpnpButton, m_pUpnpStatus, m_pUpnpLabel,
                                                          m_pUpnpStatusLabel}) {
    pWidget->setVisible(bShown);
  }
  if (!bShown) {
    for (QWidget* pWidget : std::initializer_list<QWidget*>{m_pUpnp, m_pUpnpButton, m_pUpnpStatus}) pWidget->setEnabled(false);
    return;
  }
  m_pUpnp->setEnabled(true);
  m_pUpnpStatus->setEnabled(true);
  if (bSelect) {
    // Exactly 1 counts as on; a word of 2, for example, selects the off row and disables the set
    // button.
    const bool bOn = stNet.UPNPConfig.Enable == 1;
    // Without the flag the selection would run the combo box handler, which calls SetUpnp and so
    // writes to the block that is merely being shown.
    m_bFilling = true;
    m_pUpnp->setCurrentIndex(bOn ? 0 : 1);
    m_bFilling = false;
    m_pUpnpButton->setEnabled(bOn);
  }
  m_pUpnpStatus->setText(FieldText(stNet.UPNPConfig.WanAddress, sizeof stNet.UPNPConfig.WanAddress));
}

// Shows the whole block. The mode comes first, since ShowMode may change the block that the later
// fields are read from.
void CNetworkPageWidget::LoadPage() {
  const NetCfgStruct& stNet = Net();
  const int32_t nMode = ConnectionModeOf(stNet);
  // The handler is held back here and ShowMode called directly below, because currentIndexChanged
  // does not fire when the row stays the same. Reloading a page already on row 0 would otherwise
  // skip the mode step.
  m_bFilling = true;
  m_pMode->setCurrentIndex(nMode);
  m_bFilling = false;
  // The mode's handler runs as on a change: a block with both DHCP and PPPoE on, or a DHCP word
  // other than 0 or 1, is brought to the mode shown.
  ShowMode(nMode);
  const bool bDdns = DdnsOn(stNet);
  // Held back so that loading does not call SetDdns; ShowDdns then sets the button and status,
  // again even if the row did not change.
  m_bFilling = true;
  m_pDdns->setCurrentIndex(bDdns ? 0 : 1);
  m_bFilling = false;
  ShowDdns(bDdns);
  m_pMac->setText(FieldText(stNet.NetEth.MacAddress, sizeof stNet.NetEth.MacAddress));
  // An empty server stays empty (not 0.0.0.0), so a save without edits sends no changed block.
  m_pPrimaryDns->setText(FieldText(stNet.DNSCfg.PrimaryDNS, sizeof stNet.DNSCfg.PrimaryDNS));
  m_pSecondaryDns->setText(FieldText(stNet.DNSCfg.SecondaryDNS, sizeof stNet.DNSCfg.SecondaryDNS));
  m_pHttpPort->setText(QString::number(stNet.HttpCfg.HttpPort));
  m_pCommandPort->setText(QString::number(stNet.ListenPortCfg.LocalCmdPort));
  m_pMediaPort->setText(QString::number(stNet.ListenPortCfg.LocalMediaPort));
  m_pMobilePort->setText(QString::number(stNet.MobileCfg.TideMobile.MobilePort));
  ShowUpnp(true);
}

// Clamps and stores at each keystroke, so the block holds the clamped port even while typing goes
// on. The edit is rewritten just when clamping changed the number, which spares the cursor;
// setText does not emit textEdited, so this does not call itself.
void CNetworkPageWidget::OnPortEdited(QLineEdit* pEdit, ePort port, const QString& strText) {
  const int32_t nTyped = DecimalOf(strText.toStdString());
  const int32_t nClamped = ClampPort(port, nTyped);
  if (nClamped != nTyped) pEdit->setText(QString::number(nClamped));
  StorePort(Net(), port, nClamped);
}

void CNetworkPageWidget::PollTick(int32_t nTimer) {
  // The polls run only while this page is the one shown.
  if (!isVisible() || !isEnabled()) return;
  const NetCfgStruct& stNet = Net();
  // The result of the poll picks the fields to refresh, and other results leave the page alone.
  // stNet is a reference, so each case reads what the block holds after the poll has returned.
  switch (PollNetworkState(NCL::Ciu(), NvrCommon::ActiveDeviceContext().nLoginHandle, nTimer)) {
    case 20000:
      ShowAddresses(NvrCommon::BoundedText(stNet.NetEth.IPAddress, sizeof stNet.NetEth.IPAddress),
                    NvrCommon::BoundedText(stNet.NetEth.SubnetMask, sizeof stNet.NetEth.SubnetMask),
                    NvrCommon::BoundedText(stNet.NetEth.Gateway, sizeof stNet.NetEth.Gateway));
      break;
    case 20001:
      ShowAddresses(NvrCommon::BoundedText(stNet.PPPoEIF.PPPoEIP, sizeof stNet.PPPoEIF.PPPoEIP),
                    NvrCommon::BoundedText(stNet.PPPoEIF.PPPoESubnetMask, sizeof stNet.PPPoEIF.PPPoESubnetMask),
                    NvrCommon::BoundedText(stNet.PPPoEIF.PPPoEGateway, sizeof stNet.PPPoEIF.PPPoEGateway));
      break;
    // false keeps the user's on/off choice; only the row's visibility and address are brought up
    // to date.
    case 20012: ShowUpnp(false); break;
    default: break;
  }
}

// Goes by the flags in the block rather than the combo box; ShowMode has already passed the chosen
// mode to the block. DHCP is tested first, and with neither flag at 1 the button does nothing.
void CNetworkPageWidget::OnSetButton() {
  const NetCfgStruct& stNet = Net();
  if (stNet.DHCPCfg.DhcpEnable == 1) {
    if (!ShowPageBox(this, eBoxIcon::eQuestion, "IDS_WARNING", "IDS_SYS_NET_PAGE_SETDHCP")) return;
    // A refused set or read is told, each with its own text; copy A keeps what it held.
    eDhcpStep failedStep = eDhcpStep::eSend;
    // failedStep has meaning only when the result is not 0; it then picks between the text for a
    // refused set and the one for a failed read.
    if (SetDhcpNow(NCL::Ciu(), NvrCommon::ActiveDeviceContext().nLoginHandle, &failedStep) != 0) {
      ShowPageBox(this, eBoxIcon::eError, "IDS_ERROR",
                  failedStep == eDhcpStep::eSend ? "IDS_SYS_NET_SETDHCP_REFUSED" : "IDS_SYS_NET_SETDHCP_READFAILED");
      return;
    }
    // After success the whole page is refilled, not just the addresses.
    LoadPage();
  } else if (stNet.PPPoECfg.PPPoEEnable == 1) {
    // The result is not needed: on OK the dialog has already stored the account in the block.
    CPppoeDialog dialog(QApplication::activeWindow());
    RunPageDialog(dialog);
  }
}

// The dialog gets a copy of the DDNS part, so cancelling leaves the block as it was. On OK the
// whole part is replaced, not just the edited entry.
void CNetworkPageWidget::EditDdns() {
  CDdnsDialog dialog(Net().DDNSCfg, QApplication::activeWindow());
  if (RunPageDialog(dialog) == QDialog::Accepted) Net().DDNSCfg = dialog.Record();
}

void CNetworkPageWidget::EditUpnp() {
  CUpnpDialog dialog(QApplication::activeWindow());
  // Hands over the mapping before the dialog runs; its constructor takes no record.
  dialog.SetPorts(Net().UPNPConfig);
  if (RunPageDialog(dialog) == QDialog::Accepted) Net().UPNPConfig = dialog.Record();
}

// Gathers the fields as they stand on screen, without checking them or touching the block. Ports
// travel as text, so the check sees what is in the edit and not a number already converted.
tagNetworkInput CNetworkPageWidget::Input() const {
  tagNetworkInput stInput;
  stInput.nConnectionMode = m_pMode->currentIndex();
  stInput.strIPAddress = m_pAddress->text().toStdString();
  stInput.strSubnetMask = m_pMask->text().toStdString();
  stInput.strGateway = m_pGateway->text().toStdString();
  stInput.strPrimaryDns = m_pPrimaryDns->text().toStdString();
  stInput.strSecondaryDns = m_pSecondaryDns->text().toStdString();
  // Derived from the mask text gathered above, so it must follow that line; the text and its
  // number then describe the same entry.
  stInput.dwSubnetMask = MaskValueOf(stInput.strSubnetMask);
  stInput.strHttpPort = m_pHttpPort->text().toStdString();
  stInput.strCommandPort = m_pCommandPort->text().toStdString();
  stInput.strMediaPort = m_pMediaPort->text().toStdString();
  stInput.strMobilePort = m_pMobilePort->text().toStdString();
  return stInput;
}

}  // namespace NvrConfig
