/*
 * Shows the state of a page model and passes the user's actions to it. Each handler calls the
 * model first and then ShowModel, which writes the model's view back into the controls; a timer
 * does the same while the page is shown. The hotspot dialog works the same way on a CHotspotModel
 * of its own, and OpenHotspot hands a successful connection back to the page model. Controls()
 * goes the other way, reading the address texts out of the edits.
 */
#include "CWifiPageWidget.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "CameraConfigTexts.h"
#include "WidgetHelpers.h"

namespace CameraConfig {

namespace {

// The hotspot dialog: authentication, encryption by item, key and key index.
bool RunHotspotDialog(QWidget* pParent, CHotspotModel& model) {
  // The position here is the number exchanged with the model: picking the fourth entry passes 3 to
  // OnAuthChanged, and nAuth selects by the same index. Reordering the table would change what a
  // choice means.
  static const char* const kAuthKeys[7] = {"IDS_WIFI_OPEN",    "IDS_WIFI_SHARED", "IDS_WIFI_WPAPSK", "IDS_WIFI_WPA2PSK",
                                           "IDS_WIFI_WPANONE", "IDS_WIFI_WPA",    "IDS_WIFI_WPA2"};
  QDialog dialog(pParent);
  dialog.setWindowTitle(ConfigText("IDD_WIFI_ACCESS_POINT_DLG"));
  auto* pForm = new QFormLayout(&dialog);
  auto* pSsid = new QLineEdit(QString::fromStdString(model.View().strSsid), &dialog);
  auto* pAuth = new QComboBox(&dialog);
  for (const char* pszKey : kAuthKeys) pAuth->addItem(ConfigText(pszKey));
  auto* pEncryption = new QComboBox(&dialog);
  auto* pPassword = new QLineEdit(QString::fromStdString(model.View().strPassword), &dialog);
  pPassword->setEchoMode(QLineEdit::Password);
  // The digits pass through ConfigText, which returns an unknown key as it is. Connect receives
  // the zero-based index, so choosing "3" passes 2.
  auto* pKeyIndex = KeyedCombo(&dialog, {"1", "2", "3", "4"});
  // Run once at the start and again after each choice. It leaves the network name and password
  // texts alone, so what the user has typed survives a change of authentication or encryption.
  const auto show = [&] {
    const auto& stView = model.View();
    pAuth->setCurrentIndex(stView.nAuth);
    pEncryption->clear();
    for (const char* pszKey : stView.vecEncryptionItems) pEncryption->addItem(ConfigText(pszKey));
    // Must follow the refill, because clear() drops the current index and the first item added
    // becomes current.
    pEncryption->setCurrentIndex(stView.nEncryption);
    pPassword->setEnabled(stView.bPasswordEnabled);
    pKeyIndex->setEnabled(stView.bKeyIndexEnabled);
  };
  show();
  for (QWidget* pWidget : {static_cast<QWidget*>(pSsid), static_cast<QWidget*>(pAuth), static_cast<QWidget*>(pEncryption)})
    pWidget->setEnabled(model.View().bEditable);
  // activated fires only for a user's choice, so the setCurrentIndex calls in show() do not come
  // back into these handlers. Capturing locals by reference works because exec() below blocks
  // until the dialog closes.
  QObject::connect(pAuth, &QComboBox::activated, &dialog, [&](int nIndex) {
    model.OnAuthChanged(nIndex);
    show();
  });
  QObject::connect(pEncryption, &QComboBox::activated, &dialog, [&](int nIndex) {
    model.OnEncryptionChanged(nIndex);
    show();
  });
  pForm->addRow(ConfigText("IDS_WIFI_SSID"), pSsid);
  pForm->addRow(ConfigText("IDS_WIFI_AUTH"), pAuth);
  pForm->addRow(ConfigText("IDS_WIFI_ENCRYP"), pEncryption);
  pForm->addRow(ConfigText("IDS_WIFI_PASSWORD"), pPassword);
  pForm->addRow(ConfigText("IDS_WIFI_KEYINDEX"), pKeyIndex);
  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  // Comes before the next setText: the helper gives OK its standard text and would otherwise
  // overwrite the connect label.
  SpeakStandardButtons(*pButtons);
  pButtons->button(QDialogButtonBox::Ok)->setText(ConfigText("IDS_WIFI_CONNECT"));
  // Only a result of 0 closes the dialog; after any other result it stays open with the entries
  // kept for another try.
  QObject::connect(pButtons, &QDialogButtonBox::accepted, &dialog, [&] {
    if (model.Connect(pSsid->text().toStdString(), pPassword->text().toStdString(), pKeyIndex->currentIndex()) == 0)
      dialog.accept();
  });
  QObject::connect(pButtons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  pForm->addRow(pButtons);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

CWifiPageWidget::CWifiPageWidget(CCameraTabModel& tabs, QWidget* pParent)
    : QWidget(pParent), m_tabs(tabs), m_model(tabs) {
  setObjectName(QStringLiteral("CWifiDlg"));
  auto* pLayout = new QVBoxLayout(this);
  auto* pForm = new QFormLayout;
  // Entry 0 means true in both lists: the handlers pass nIndex == 0, and ShowModel selects 0 for
  // true and 1 for false.
  m_pEnable = KeyedCombo(this, {"IDS_IDS_SYS_NET_PAGE_DDNS_01", "IDS_IDS_SYS_NET_PAGE_DDNS_02"});
  m_pDhcp = KeyedCombo(this, {"IDS_IDS_SYS_NET_PAGE_DHCP_02", "IDS_IDS_SYS_NET_PAGE_DHCP_01"});
  pForm->addRow(ConfigText("IDS_SYS_WIFI_PAGE_NAME"), m_pEnable);
  pForm->addRow(ConfigText("IDS_WIFI_ADDRESSING"), m_pDhcp);
  const char* const apszLabels[5] = {"IDS_SYS_NET_IP", "IDS_SYS_NET_MASK", "IDS_SYS_NET_GATEWAY", "IDS_SYS_NET_DNS1", "IDS_SYS_NET_DNS2"};
  for (int i = 0; i < 5; ++i) {
    m_apAddresses[i] = new QLineEdit(this);
    // Fits the longest dotted IPv4 address, such as 255.255.255.255.
    m_apAddresses[i]->setMaxLength(15);
    pForm->addRow(ConfigText(apszLabels[i]), m_apAddresses[i]);
    // Puts the MAC row between the gateway and the DNS rows while keeping it out of m_apAddresses,
    // whose five indexes are shared with Controls() and ShowModel.
    if (i == 2) {
      m_pMac = new QLineEdit(this);
      m_pMac->setReadOnly(true);
      pForm->addRow(ConfigText("IDS_SYS_NET_MAC"), m_pMac);
    }
  }
  pLayout->addLayout(pForm);
  m_pList = new QTableWidget(0, 3, this);
  m_pList->setHorizontalHeaderLabels({ConfigText("IDS_WIFI_SSID"), ConfigText("IDS_WIFI_SIGNAL"), ConfigText("IDS_WIFI_ENCRYP")});
  m_pList->setColumnWidth(0, 200);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pList->verticalHeader()->hide();
  pLayout->addWidget(m_pList);
  auto* pRow = new QHBoxLayout;
  auto* pAdd = new QPushButton(ConfigText("IDS_WIFI_ADD_ACCESS_POINT"), this);
  auto* pRefresh = new QPushButton(ConfigText("IDS_WIFI_REFRESH_ACCESS_POINT"), this);
  m_pDisconnect = new QPushButton(ConfigText("IDS_WIFI_DISCONNECT"), this);
  m_pInUse = new QLineEdit(this);
  m_pInUse->setReadOnly(true);
  for (QWidget* pWidget : {static_cast<QWidget*>(pAdd), static_cast<QWidget*>(pRefresh), static_cast<QWidget*>(m_pDisconnect),
                           static_cast<QWidget*>(m_pInUse)})
    pRow->addWidget(pWidget);
  pLayout->addLayout(pRow);
  connect(m_pEnable, &QComboBox::activated, this, [this](int nIndex) {
    m_model.OnEnableChanged(nIndex == 0);
    ShowModel();
  });
  connect(m_pDhcp, &QComboBox::activated, this, [this](int nIndex) {
    m_model.OnDhcpChanged(nIndex == 0);
    ShowModel();
  });
  connect(pAdd, &QPushButton::clicked, this, [this] { OpenHotspot(-1, true); });
  connect(pRefresh, &QPushButton::clicked, this, [this] {
    m_model.Refresh(true);
    ShowModel();
  });
  connect(m_pDisconnect, &QPushButton::clicked, this, [this] {
    m_model.Disconnect();
    ShowModel();
  });
  connect(m_pList, &QTableWidget::cellDoubleClicked, this, [this](int nRow) {
    const auto* pItem = m_pList->item(nRow, 0);
    // The entry comes from the item's data, not from the row number. False locks the name,
    // authentication and encryption fields in the dialog.
    if (pItem) OpenHotspot(pItem->data(Qt::UserRole).toInt(), false);
  });
  m_pTimer = new QTimer(this);
  m_pTimer->setInterval(5000);
  connect(m_pTimer, &QTimer::timeout, this, [this] {
    if (!isVisible()) return;
    m_model.OnTimer();
    ShowModel();
  });
  ShowModel();
}

void CWifiPageWidget::OpenHotspot(int32_t nEntry, bool bEditable) {
  CHotspotModel dialog(m_tabs, m_model.RecordForHotspot(nEntry), bEditable);
  // The modal dialog runs its own event loop, so the page's timer can still tick behind it; the
  // busy mark tells the model that a dialog is open. It has to be cleared on accept and cancel
  // alike.
  m_model.SetBusy(true);
  if (RunHotspotDialog(this, dialog) && dialog.Connected()) m_model.OnConnected(dialog.Record());
  m_model.SetBusy(false);
  ShowModel();
}

void CWifiPageWidget::Refresh() {
  m_model.LoadPage();
  ShowModel();
}

tagWifiControls CWifiPageWidget::Controls() const {
  tagWifiControls stControls;
  for (int i = 0; i < 5; ++i) stControls.astrAddresses[i] = m_apAddresses[i]->text().toStdString();
  return stControls;
}

void CWifiPageWidget::ShowModel() {
  const auto& stView = m_model.View();
  m_pEnable->setCurrentIndex(stView.bEnabled ? 0 : 1);
  m_pDhcp->setCurrentIndex(stView.bDhcp ? 0 : 1);
  m_pDhcp->setEnabled(stView.bDhcpChoiceEnabled);
  // Same order as the labels in the constructor: address, mask, gateway, then the two DNS servers.
  // Hence i < 3 below: the gateway (2) follows bAddressesEnabled, the first DNS edit (3) follows
  // bDnsEnabled.
  const std::string* apstrTexts[5] = {&stView.strAddress, &stView.strMask, &stView.strGateway, &stView.strPrimaryDns,
                                      &stView.strSecondaryDns};
  for (int i = 0; i < 5; ++i) {
    m_apAddresses[i]->setText(QString::fromStdString(*apstrTexts[i]));
    m_apAddresses[i]->setEnabled(i < 3 ? stView.bAddressesEnabled : stView.bDnsEnabled);
  }
  m_pMac->setText(QString::fromStdString(stView.strMac));
  m_pInUse->setText(stView.strInUse.empty() ? ConfigText("IDS_NONE") : QString::fromStdString(stView.strInUse));
  m_pDisconnect->setEnabled(stView.bDisconnectEnabled);
  // The refilled list (every 5 seconds) keeps the user's selection: the row of the same MAC.
  const QList<QTableWidgetItem*> listSelected = m_pList->selectedItems();
  const bool bHadSelection = !listSelected.isEmpty();
  // Copied out before setRowCount(0), which deletes the items and leaves the pointers in
  // listSelected dangling.
  const QByteArray selectedMac = bHadSelection ? listSelected.front()->data(Qt::UserRole + 1).toByteArray() : QByteArray();
  m_pList->setRowCount(0);
  for (const tagHotspotRow& stRow : stView.vecRows) {
    const int nRow = m_pList->rowCount();
    m_pList->insertRow(nRow);
    QString strSsid = QString::fromStdString(stRow.strSsid);
    if (stRow.pszState) strSsid += ConfigText(stRow.pszState);
    // pszState may be null and is tested above; pszEncryption is converted to std::string
    // untested, so each row must supply one.
    const QString astrTexts[3] = {strSsid, QString::fromStdString(stRow.strSignal), ConfigText(stRow.pszEncryption)};
    // All three cells carry the entry and the MAC, so the MAC can be read from whichever selected
    // cell comes first.
    for (int c = 0; c < 3; ++c) {
      auto* pItem = new QTableWidgetItem(astrTexts[c]);
      pItem->setData(Qt::UserRole, stRow.nEntry);
      pItem->setData(Qt::UserRole + 1, QByteArray::fromStdString(stRow.strMac));
      m_pList->setItem(nRow, c, pItem);
    }
    // Without bHadSelection, the empty selectedMac of an unselected list would match a row whose
    // MAC is empty and select it.
    if (bHadSelection && selectedMac == QByteArray::fromStdString(stRow.strMac)) m_pList->selectRow(nRow);
  }
}

void CWifiPageWidget::showEvent(QShowEvent* pEvent) {
  QWidget::showEvent(pEvent);
  // The first tick comes a full interval after the page appears; showing it does not itself reload
  // anything.
  m_pTimer->start();
}

void CWifiPageWidget::hideEvent(QHideEvent* pEvent) {
  m_pTimer->stop();
  QWidget::hideEvent(pEvent);
}

}  // namespace CameraConfig
