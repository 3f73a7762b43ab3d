/*
 * Fills small network dialogs from fixed-size record fields and writes the edits back when OK is
 * pressed. A constructor or SetPorts brings the record into the widgets, and accept() stores the
 * result before it closes the dialog. The DDNS and UPnP dialogs work on a copy of their own, which
 * the opener fetches with Record() after OK. The PPPoE dialog holds a reference instead and
 * changes the caller's block itself, so its opener has nothing to take back.
 */
#include "CNetworkDialogs.h"

#include <QDialogButtonBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include <cstring>

#include "ConfigStore.h"
#include "ControlText.h"
#include "ConfigSave.h"
#include "NetworkPage.h"
#include "PageDialogs.h"

namespace NvrConfig {

namespace {

// The size must be that of the whole array, so callers pass sizeof of the member itself; sizeof of
// a pointer to it would cut the text short.
QString FieldText(const char* pField, std::size_t size) {
  return QString::fromStdString(NvrCommon::BoundedText(pField, size));
}


// The order matters: IntervalPositionOf answers a row of this table and accept() hands the chosen
// row back as nInterval, so a new or moved row has to be matched on both sides.
constexpr const char* kIntervalKeys[6][2] = {
    {"IDS_1MIN", "1分钟"},   {"IDS_5MIN", "5分钟"},   {"IDS_10MIN", "10分钟"},
    {"IDS_15MIN", "15分钟"}, {"IDS_30MIN", "30分钟"}, {"IDS_NO_REFRESH_MIN", "不刷新"},
};

}  // namespace

CDdnsDialog::CDdnsDialog(const DDNSCfgStruct& stRecord, QWidget* pParent) : QDialog(pParent), m_stRecord(stRecord) {
  setObjectName("DdnsDialog");
  setWindowTitle(DialogCaption("IDD_SYS_DDNS_DLG", "DDNS参数"));
  auto* pForm = new QFormLayout(this);
  m_pServer = new QComboBox(this);
  // The count comes from the record, so it is clamped before it serves as the bound for indexing
  // DDNS[].
  const int32_t nCount = ClampCount(m_stRecord.DdnsProtocolCount, kMaxDdnsEntries);
  for (int32_t i = 0; i < nCount; ++i)
    m_pServer->addItem(FieldText(m_stRecord.DDNS[i].ProtocolName, sizeof m_stRecord.DDNS[i].ProtocolName));
  m_pDomain = new QLineEdit(this);
  m_pDomain->setMaxLength(128);
  m_pUser = new QLineEdit(this);
  m_pUser->setMaxLength(16);
  m_pPassword = new QLineEdit(this);
  m_pPassword->setMaxLength(32);
  m_pPassword->setEchoMode(QLineEdit::Password);
  m_pInterval = new QComboBox(this);
  for (const auto& apszKey : kIntervalKeys) m_pInterval->addItem(PageText(apszKey[0], apszKey[1]));
  m_pStatus = new QLineEdit(this);
  m_pStatus->setReadOnly(true);
  pForm->addRow(PageText("IDS_DDNS_SERVER", "服务器"), m_pServer);
  pForm->addRow(PageText("IDS_DDNS_DOMAIN", "域名"), m_pDomain);
  pForm->addRow(PageText("IDS_DDNS_USER", "用户名"), m_pUser);
  pForm->addRow(PageText("IDS_DDNS_PASSWORD", "密码"), m_pPassword);
  pForm->addRow(PageText("IDS_DDNS_INTERVAL", "更新间隔"), m_pInterval);
  pForm->addRow(PageText("IDS_SYS_NET_STATE", "状态:"), m_pStatus);
  pForm->addRow(MakeOkCancel(this));
  const int32_t nFirst = FirstEnabledDdnsEntry(m_stRecord);
  // Opens on the first enabled entry, otherwise on the first one. With three entries and only the
  // third enabled, nFirst is 2 and row 2 is chosen; with none enabled, a negative nFirst gives row
  // 0. An empty list gives -1, for which ShowEntry leaves the edits blank.
  m_pServer->setCurrentIndex(nCount == 0 ? -1 : (nFirst >= 0 ? nFirst : 0));
  ShowEntry(m_pServer->currentIndex());
  // Connected after the first selection, so filling the list above does not run ShowEntry; the
  // direct call has already shown the starting entry.
  connect(m_pServer, &QComboBox::currentIndexChanged, this, [this](int nEntry) { ShowEntry(nEntry); });
}

// explicit_bzero rather than memset, because the compiler may drop a plain memset on an object
// that is about to die.
CDdnsDialog::~CDdnsDialog() { explicit_bzero(&m_stRecord, sizeof m_stRecord); }

// Loads one entry from the dialog's copy into the edits. Text typed for the entry being left is
// not kept, since accept() stores just the entry selected at that moment. An index of -1, meaning
// no selection, changes nothing.
void CDdnsDialog::ShowEntry(int nEntry) {
  if (nEntry < 0 || nEntry >= kMaxDdnsEntries) return;
  const DDNSStruct& stEntry = m_stRecord.DDNS[nEntry];
  m_pDomain->setText(FieldText(stEntry.DomainName, sizeof stEntry.DomainName));
  m_pUser->setText(FieldText(stEntry.UserName, sizeof stEntry.UserName));
  m_pPassword->setText(FieldText(stEntry.UserPassword, sizeof stEntry.UserPassword));
  m_pInterval->setCurrentIndex(IntervalPositionOf(stEntry.AutoRegIntervals));
  const bool bEditable = DdnsEntryEditable(m_stRecord, nEntry);
  for (QLineEdit* pEdit : {m_pDomain, m_pUser, m_pPassword}) pEdit->setEnabled(bEditable);
}

void CDdnsDialog::accept() {
  tagDdnsInput stInput;
  stInput.nEntry = m_pServer->currentIndex();
  stInput.strDomain = m_pDomain->text().toStdString();
  stInput.strUser = m_pUser->text().toStdString();
  stInput.strPassword = m_pPassword->text().toStdString();
  stInput.nInterval = m_pInterval->currentIndex();
  const bool bStored = StoreDdnsEntry(m_stRecord, stInput);
  // Wiped before the result is looked at, so the plain password copy goes whether or not the entry
  // was stored.
  NvrCommon::WipeText(stInput.strPassword);
  // Without a server chosen the dialog stays open.
  if (bStored) QDialog::accept();
}

CPppoeDialog::CPppoeDialog(QWidget* pParent) : CPppoeDialog(CConfigStore::Instance().Network().stWorking, pParent) {}

// The block is held by reference, so it has to outlive the dialog.
CPppoeDialog::CPppoeDialog(NetCfgStruct& stNetwork, QWidget* pParent) : QDialog(pParent), m_stNetwork(stNetwork) {
  setObjectName("PppoeDialog");
  setWindowTitle(DialogCaption("IDD_SYS_XDSL_DLG", "XDSL参数"));
  const NetCfgStruct& stNet = m_stNetwork;
  auto* pForm = new QFormLayout(this);
  m_pUser = new QLineEdit(FieldText(stNet.PPPoECfg.PPPoEUser, sizeof stNet.PPPoECfg.PPPoEUser), this);
  m_pUser->setMaxLength(63);
  m_pPassword = new QLineEdit(FieldText(stNet.PPPoECfg.PPPoEPassword, sizeof stNet.PPPoECfg.PPPoEPassword), this);
  m_pPassword->setMaxLength(63);
  m_pPassword->setEchoMode(QLineEdit::Password);
  m_pStatus = new QLineEdit(this);
  m_pStatus->setReadOnly(true);
  pForm->addRow(PageText("IDS_XDSL_USER", "用户名"), m_pUser);
  pForm->addRow(PageText("IDS_XDSL_PASSWORD", "密码"), m_pPassword);
  pForm->addRow(PageText("IDS_SYS_NET_STATE", "状态:"), m_pStatus);
  pForm->addRow(MakeOkCancel(this));
}

// Cancel does not come through here, so the account in the block changes on OK alone.
void CPppoeDialog::accept() {
  std::string strPassword = m_pPassword->text().toStdString();
  StorePppoeAccount(m_stNetwork, m_pUser->text().toStdString(), strPassword);
  NvrCommon::WipeText(strPassword);
  QDialog::accept();
}

CUpnpDialog::CUpnpDialog(QWidget* pParent) : QDialog(pParent) {
  setObjectName("UpnpDialog");
  setWindowTitle(DialogCaption("IDD_NET_UPNP_DLG", "UPNP"));
  auto* pForm = new QFormLayout(this);
  const auto shown = [this] {
    auto* pEdit = new QLineEdit(this);
    pEdit->setReadOnly(true);
    return pEdit;
  };
  m_pGateway = shown();
  m_pCommand = shown();
  m_pMedia = shown();
  m_pHttp = shown();
  m_pMobile = shown();
  // The port edits are shown read-only; a typed port still follows the mapping rule.
  const std::pair<QLineEdit*, eUpnpRow> aRows[] = {{m_pCommand, eUpnpRow::eCommand}, {m_pMedia, eUpnpRow::eMedia},
                                                   {m_pHttp, eUpnpRow::eHttp}, {m_pMobile, eUpnpRow::eMobile}};
  for (const auto& [pEdit, row] : aRows) {
    // The pair is copied into the lambda because aRows ends with the constructor. textEdited fires
    // for typing but not for setText, so neither Show() nor the correction below runs this handler
    // again.
    connect(pEdit, &QLineEdit::textEdited, this, [this, pEdit = pEdit, row = row](const QString& strText) {
      const int32_t nTyped = DecimalOf(strText.toStdString());
      const int32_t nStored = StoreUpnpPort(m_stRecord, row, nTyped);
      // Rewritten just when the stored port differs, which otherwise leaves the text and cursor
      // alone.
      if (nStored != nTyped) pEdit->setText(QString::number(nStored));
    });
  }
  pForm->addRow(PageText("IDS_UPNP_GATEWAY", "网关地址"), m_pGateway);
  pForm->addRow(PageText("IDS_SYS_NET_CMDPORT", "信令端口"), m_pCommand);
  pForm->addRow(PageText("IDS_SYS_NET_MEDIAPORT", "媒体端口"), m_pMedia);
  pForm->addRow(PageText("IDS_SYS_NET_HTTPPORT", "HTTP端口"), m_pHttp);
  pForm->addRow(PageText("IDS_SYS_NET_MOBILEPORT", "手机端口"), m_pMobile);
  pForm->addRow(MakeOkCancel(this));
}

// Has to come before the dialog is run: until then the edits are blank and accept() would work on
// a zeroed record.
void CUpnpDialog::SetPorts(const UPNPConfigStruct& stRecord) {
  m_stRecord = stRecord;
  Show();
}

void CUpnpDialog::Show() {
  m_pGateway->setText(FieldText(m_stRecord.WanAddress, sizeof m_stRecord.WanAddress));
  m_pCommand->setText(QString::number(m_stRecord.ExportCommand));
  m_pMedia->setText(QString::number(m_stRecord.ExportMedia));
  m_pHttp->setText(QString::number(m_stRecord.ExportHttp));
  m_pMobile->setText(QString::number(m_stRecord.ExportMobile));
}

// AcceptUpnp gets the dialog's own copy; the network block changes when the opener assigns
// Record() back.
void CUpnpDialog::accept() {
  AcceptUpnp(m_stRecord);
  QDialog::accept();
}

}  // namespace NvrConfig
