/*
 * Builds the camera's server page and the three dialogs opened from it: e-mail settings, GB28181
 * and the VEDO platform. User edits go straight to the page's model, while ShowFields carries the
 * model's values back to the controls under m_bFilling. Each dialog works on a model of its own,
 * and its values reach the page's model or the camera mirror only after the dialog was accepted.
 * Enabling is a separate step, ApplyEnables, which runs after the fields are shown.
 */
#include "CServerPageWidget.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "CWidgetTextTarget.h"
#include "LanguageDoc.h"
#include "WidgetHelpers.h"

namespace CameraConfig {

namespace {

// The length limit holds for text set by code as well as for typing, so a longer stored value
// would be shown cut.
QLineEdit* Edit(QWidget* pParent, const char* pszName, int nMaxLength) {
  auto* pEdit = new QLineEdit(pParent);
  pEdit->setObjectName(QString::fromUtf8(pszName));
  pEdit->setMaxLength(nMaxLength);
  return pEdit;
}

// Signals are blocked while the text is set, so showing a value is not taken for a change of it.
void ShowText(QLineEdit* pEdit, const std::string& strText) {
  const QSignalBlocker block(pEdit);
  pEdit->setText(QString::fromStdString(strText));
}

// Cancel is wired here, but OK is handed back unconnected: each dialog must first pass its fields
// to its model and may refuse to close. The row has no parent until the caller adds it to a
// layout.
QHBoxLayout* OkCancelRow(QDialog* pDialog, QPushButton** ppOk) {
  auto* pRow = new QHBoxLayout;
  pRow->addStretch();
  *ppOk = new QPushButton(ConfigText("IDS_OK"), pDialog);
  auto* pCancel = new QPushButton(ConfigText("IDS_CANCEL"), pDialog);
  // The dialog's language block names them by these ids.
  NvrCommon::SetControlId(*ppOk, 1);
  NvrCommon::SetControlId(pCancel, 2);
  (*ppOk)->setDefault(true);
  pRow->addWidget(*ppOk);
  pRow->addWidget(pCancel);
  QObject::connect(pCancel, &QPushButton::clicked, pDialog, &QDialog::reject);
  return pRow;
}

}  // namespace

// The record is taken by value and moved into the model, so editing leaves the caller's bytes
// alone. The caller fetches the result with Model().Record() after OK.
CEmailAdvanceDlg::CEmailAdvanceDlg(std::vector<uint8_t> vecRecord, QWidget* pParent)
    : QDialog(pParent), m_model(std::move(vecRecord)) {
  setWindowTitle(ConfigText("IDD_EMAIL_ADANCE_DLG"));
  auto* pLayout = new QVBoxLayout(this);
  auto* pForm = new QFormLayout;
  m_pPort = Edit(this, "7054", 6);
  // The entry's position is the item number exchanged with the model by AuthItem and Accept, so
  // the order of the keys matters; the same goes for the secure list.
  m_pAuth = KeyedCombo(this, {"IDS_EMAIL_SMTP_AUTHTYPE_0", "IDS_EMAIL_SMTP_AUTHTYPE_1", "IDS_EMAIL_SMTP_AUTHTYPE_2"});
  m_pSecure = KeyedCombo(this, {"IDS_IDS_SYS_NET_PAGE_XDSL_02", "IDS_IDS_SYS_NET_PAGE_XDSL_01"});
  pForm->addRow(ConfigText("IDS_EMAIL_SMTP_PORT"), m_pPort);
  pForm->addRow(ConfigText("IDS_EMAIL_SMTP_AUTH"), m_pAuth);
  pForm->addRow(ConfigText("IDS_EMAIL_SMTP_SECURE"), m_pSecure);
  pLayout->addLayout(pForm);
  QPushButton* pOk = nullptr;
  pLayout->addLayout(OkCancelRow(this, &pOk));
  m_pAuth->setCurrentIndex(m_model.AuthItem());
  m_pSecure->setCurrentIndex(m_model.SecureItem());
  m_pPort->setText(QString::fromStdString(m_model.PortText()));
  // The model reads the port from the typed text and sets bRewrite when the edit should show its
  // number instead. setText does not emit textEdited, so the rewrite does not call this handler
  // again.
  connect(m_pPort, &QLineEdit::textEdited, this, [this](const QString& strText) {
    bool bRewrite = false;
    const int32_t nPort = m_model.OnPortChanged(strText.toStdString(), &bRewrite);
    if (bRewrite) m_pPort->setText(QString::number(nPort));
  });
  connect(pOk, &QPushButton::clicked, this, &CEmailAdvanceDlg::OnOk);
}

// Accept gives no answer that is looked at here, so OK closes the dialog in any case.
void CEmailAdvanceDlg::OnOk() {
  m_model.Accept(m_pPort->text().toStdString(), m_pAuth->currentIndex(), m_pSecure->currentIndex());
  accept();
}

CGb28181Dlg::CGb28181Dlg(const CCameraMirror& mirror, QWidget* pParent) : QDialog(pParent), m_model(mirror) {
  setWindowTitle(QStringLiteral("GB28181"));
  auto* pLayout = new QVBoxLayout(this);
  // The labels are statics without ids of their own; their rows go by 9001 to 9006.
  auto* pForm = new QFormLayout;
  // The rows below keep pointers to these strings, so this copy has to live until the loop has
  // filled the edits.
  const tagGb28181Fields stShown = m_model.Shown();
  // A row's index is also its place in m_apEdits and in the list OnOk builds: 0 is the password, 5
  // the alarm output. The labels are defaults that the language file can replace.
  const struct {
    const char* pszId;
    const char* pszLabel;
    const std::string* pText;
    int nMax;
  } aRows[6] = {{"7295", "服务器密码:", &stShown.strPassword, 63},  {"7124", "设备ID:", &stShown.strDeviceId, 31},
                {"7125", "服务器ID:", &stShown.strServerId, 31},    {"7126", "通道ID:", &stShown.strChannelId, 31},
                {"7127", "报警输入ID:", &stShown.strAlarmInId, 31}, {"7128", "报警输出ID:", &stShown.strAlarmOutId, 31}};
  for (int i = 0; i < 6; ++i) {
    m_apEdits[i] = Edit(this, aRows[i].pszId, aRows[i].nMax);
    m_apEdits[i]->setText(QString::fromStdString(*aRows[i].pText));
    auto* pLabel = new QLabel(QString::fromUtf8(aRows[i].pszLabel), this);
    // Row 0 becomes 9001 and row 5 becomes 9006, so moving a row also moves its language text.
    NvrCommon::SetControlId(pLabel, 9001 + i);
    pForm->addRow(pLabel, m_apEdits[i]);
  }
  m_apEdits[0]->setEchoMode(QLineEdit::Password);
  pLayout->addLayout(pForm);
  QPushButton* pOk = nullptr;
  pLayout->addLayout(OkCancelRow(this, &pOk));
  // Runs after the labels and buttons have their control ids, by which the language rows find
  // them.
  NvrCommon::ApplyDialogTexts(NvrCommon::LanguageDoc(), NvrCommon::kNvrTextModule, "IDD_GB28181_DLG", this);
  connect(pOk, &QPushButton::clicked, this, &CGb28181Dlg::OnOk);
}

void CGb28181Dlg::OnOk() {
  // The index is the row number of the constructor's table. The list below fills the fields by
  // position, so both orders must change together.
  const auto text = [this](int i) { return m_apEdits[i]->text().toStdString(); };
  m_model.Accept({text(0), text(1), text(2), text(3), text(4), text(5)});
  accept();
}

// The model is built from the mirror as it is now, and the mirror is const here; the page commits
// the values later. The view is kept for the refusal message in OnOk.
CVedoDlg::CVedoDlg(const CCameraMirror& mirror, QWidget* pParent, IConfigView& view)
    : QDialog(pParent), m_model(mirror), m_view(view) {
  setWindowTitle(QStringLiteral("全球眼"));
  auto* pLayout = new QVBoxLayout(this);
  auto* pForm = new QFormLayout;
  m_pDeviceId = Edit(this, "7123", 31);
  m_pNat = KeyedCombo(this, {"IDS_IDS_SYS_NET_PAGE_DDNS_01", "IDS_IDS_SYS_NET_PAGE_DDNS_02"});
  pForm->addRow(ConfigText("IDS_VEDO_DEVICEID"), m_pDeviceId);
  pForm->addRow(ConfigText("IDS_VEDO_NAT"), m_pNat);
  pLayout->addLayout(pForm);
  auto* pGroup = new QGroupBox(QString::fromUtf8("存储服务器"), this);
  // The group box has no id of its own in the dialog's layout; its row goes by 9001.
  NvrCommon::SetControlId(pGroup, 9001);
  auto* pGroupForm = new QFormLayout(pGroup);
  // The names 7125 and 7126 also occur in the GB28181 dialog for other fields; they are told apart
  // by the dialog they belong to.
  m_pAddress = Edit(pGroup, "7125", 255);
  m_pPort = Edit(pGroup, "7126", 10);
  pGroupForm->addRow(ConfigText("IDS_VEDO_ADDRESS"), m_pAddress);
  pGroupForm->addRow(ConfigText("IDS_VEDO_PORT"), m_pPort);
  pLayout->addWidget(pGroup);
  QPushButton* pOk = nullptr;
  pLayout->addLayout(OkCancelRow(this, &pOk));
  const tagVedoFields stShown = m_model.Shown();
  m_pDeviceId->setText(QString::fromStdString(stShown.strDeviceId));
  m_pNat->setCurrentIndex(stShown.nNatItem);
  m_pAddress->setText(QString::fromStdString(stShown.strAddress));
  m_pPort->setText(QString::fromStdString(stShown.strPort));
  connect(pOk, &QPushButton::clicked, this, &CVedoDlg::OnOk);
  // The caption and the buttons from the language file; the storage server group has no control
  // id and keeps its text.
  NvrCommon::ApplyDialogTexts(NvrCommon::LanguageDoc(), NvrCommon::kNvrTextModule, "IDD_VEDO_DLG", this);
}

void CVedoDlg::OnOk() {
  // Null means the values were taken. Otherwise the answer is a message key, and the early return
  // keeps the dialog open with the text as typed.
  const char* pszRefusal = m_model.Accept({m_pDeviceId->text().toStdString(), m_pNat->currentIndex(),
                                           m_pAddress->text().toStdString(), m_pPort->text().toStdString()});
  if (pszRefusal != nullptr) {
    m_view.ShowMessage(pszRefusal, "IDS_ERROR", eIcon::eError);
    return;
  }
  accept();
}

CServerPageWidget::CServerPageWidget(CCameraTabModel& tabs, NCL::ICiu& ciu, QWidget* pParent)
    : QWidget(pParent), m_tabs(tabs), m_ciu(ciu), m_model(tabs) {
  setObjectName(QStringLiteral("CDeviceServerPage"));
  // The e-mail and platform dialogs run through this function, and their values are kept only on
  // QDialog::Accepted, so a replacement has to answer with exec's codes.
  m_fnRunDialog = [](QDialog& dialog) { return dialog.exec(); };
  auto* pLayout = new QVBoxLayout(this);
  auto* pCentreGroup = new QGroupBox(ConfigText("IDS_DEVICE_SERVER_PAGE_CENTRE"), this);
  auto* pCentre = new QFormLayout(pCentreGroup);
  m_pCentre = Edit(pCentreGroup, "539", 255);
  m_pCentrePort = Edit(pCentreGroup, "540", 5);
  m_pRegInterval = KeyedCombo(pCentreGroup, {"IDS_DEVICE_SERVER_PAGE_REGTIME01", "IDS_DEVICE_SERVER_PAGE_REGTIME02",
                                             "IDS_DEVICE_SERVER_PAGE_REGTIME03", "IDS_DEVICE_SERVER_PAGE_REGTIME04"});
  // The model works with the entry's position: 0 custom, 1 VEDO, 2 GB28181. OnPlatformSettings
  // asks for Protocol() instead, which is compared with the protocol constants.
  m_pProtocol = KeyedCombo(pCentreGroup, {"IDS_PROTOCOL_CUSTOM", "IDS_PROTOCOL_VEDO", "IDS_PROTOCOL_GB28181"});
  m_pPlatform = new QPushButton(QStringLiteral("设置"), pCentreGroup);
  NvrCommon::SetControlId(m_pPlatform, 7122);
  auto* pProtocolRow = new QHBoxLayout;
  pProtocolRow->addWidget(m_pProtocol, 1);
  pProtocolRow->addWidget(m_pPlatform);
  pCentre->addRow(ConfigText("IDS_DEVICE_SERVER_PAGE_ADDRESS"), m_pCentre);
  pCentre->addRow(ConfigText("IDS_DEVICE_SERVER_PAGE_PORT"), m_pCentrePort);
  pCentre->addRow(ConfigText("IDS_DEVICE_SERVER_PAGE_REGTIME"), m_pRegInterval);
  pCentre->addRow(ConfigText("IDS_DEVICE_SERVER_PAGE_PROTOCOL"), pProtocolRow);
  pLayout->addWidget(pCentreGroup);

  // The alarm server and NTP groups are created hidden; their fields are loaded and edited all the same.
  m_pAlarm = Edit(this, "542", 255);
  m_pAlarmPort = Edit(this, "543", 5);
  m_pNtp = Edit(this, "544", 255);
  m_pNtpInterval = KeyedCombo(this, {"IDS_DEVICE_SERVER_PAGE_SYNTIME01", "IDS_DEVICE_SERVER_PAGE_SYNTIME02",
                                     "IDS_DEVICE_SERVER_PAGE_SYNTIME03", "IDS_DEVICE_SERVER_PAGE_SYNTIME04"});
  // They stay children of the page, so ShowFields and ApplyEnables can treat them like the visible
  // fields.
  for (QWidget* pHidden : std::initializer_list<QWidget*>{m_pAlarm, m_pAlarmPort, m_pNtp, m_pNtpInterval}) pHidden->hide();

  auto* pMailGroup = new QGroupBox(ConfigText("IDS_DEVICE_SERVER_PAGE_EMAIL"), this);
  auto* pMail = new QFormLayout(pMailGroup);
  m_pSmtp = Edit(pMailGroup, "546", 255);
  m_pAccount = Edit(pMailGroup, "547", 255);
  m_pPassword = Edit(pMailGroup, "548", 63);
  m_pPassword->setEchoMode(QLineEdit::Password);
  m_pTest = new QPushButton(QStringLiteral("测试"), pMailGroup);
  m_pAdvanced = new QPushButton(QStringLiteral("高级"), pMailGroup);
  NvrCommon::SetControlId(m_pTest, 549);
  NvrCommon::SetControlId(m_pAdvanced, 550);
  auto* pMailButtons = new QHBoxLayout;
  pMailButtons->addStretch();
  pMailButtons->addWidget(m_pTest);
  pMailButtons->addWidget(m_pAdvanced);
  pMail->addRow(ConfigText("IDS_DEVICE_SERVER_PAGE_SMTP"), m_pSmtp);
  pMail->addRow(ConfigText("IDS_DEVICE_SERVER_PAGE_ACCOUNT"), m_pAccount);
  pMail->addRow(ConfigText("IDS_DEVICE_SERVER_PAGE_PASSWORD"), m_pPassword);
  pMail->addRow(pMailButtons);
  pLayout->addWidget(pMailGroup);
  pLayout->addStretch(1);
  // The buttons' texts of the control's language file, where it has them.
  NvrCommon::ApplyDialogTexts(NvrCommon::LanguageDoc(), NvrCommon::kNvrTextModule, "IDD_DEVICE_SERVER_PAGE", this);

  ConnectText(m_pCentre, eServerText::eCentre);
  ConnectText(m_pAlarm, eServerText::eAlarm);
  ConnectText(m_pNtp, eServerText::eNtp);
  ConnectText(m_pSmtp, eServerText::eSmtp);
  ConnectText(m_pAccount, eServerText::eAccount);
  ConnectText(m_pPassword, eServerText::ePassword);
  ConnectPort(m_pCentrePort, false);
  ConnectPort(m_pAlarmPort, true);
  // currentIndexChanged also fires when code sets the index, unlike textEdited. Without the
  // m_bFilling test, ShowFields would write the shown items back to the model as if the user had
  // chosen them.
  connect(m_pRegInterval, &QComboBox::currentIndexChanged, this, [this](int nItem) {
    if (!m_bFilling) m_model.SetRegItem(nItem);
  });
  connect(m_pNtpInterval, &QComboBox::currentIndexChanged, this, [this](int nItem) {
    if (!m_bFilling) m_model.SetNtpItem(nItem);
  });
  connect(m_pProtocol, &QComboBox::currentIndexChanged, this, [this](int nItem) {
    if (m_bFilling) return;
    m_model.SetProtocolItem(nItem);
    // Whether the protocol has settings to open is the model's answer, so it is asked after the
    // new item is stored.
    m_pPlatform->setEnabled(m_model.View().bPlatformButton);
  });
  connect(m_pTest, &QPushButton::clicked, this, &CServerPageWidget::OnTestEmail);
  connect(m_pAdvanced, &QPushButton::clicked, this, &CServerPageWidget::OnEmailAdvanced);
  connect(m_pPlatform, &QPushButton::clicked, this, &CServerPageWidget::OnPlatformSettings);
  // ShowFields sets the platform button by the protocol alone. ApplyEnables has to follow, as it
  // also takes the centre group's state into account.
  ShowFields();
  ApplyEnables();
}

// Each keystroke is offered to the model, which answers false when it does not take the text. The
// model then still holds the former value, and ShowFields puts that back before the message
// appears.
void CServerPageWidget::ConnectText(QLineEdit* pEdit, eServerText eField) {
  connect(pEdit, &QLineEdit::textEdited, this, [this, pEdit, eField](const QString& strText) {
    if (m_model.SetText(eField, strText.toStdString())) return;
    // The text does not fit the camera's field: the edit goes back to what is stored.
    ShowFields();
    m_tabs.View().ShowMessage("IDS_TEXT_TOO_LONG", "IDS_ERROR", eIcon::eError);
    (void)pEdit;
  });
}

// One handler serves both ports, and bAlarm picks the setter. The edit is rewritten only on
// request: if the model answers 80 with bRewrite set, the edit shows 80; without it the typed text
// stays untouched.
void CServerPageWidget::ConnectPort(QLineEdit* pEdit, bool bAlarm) {
  connect(pEdit, &QLineEdit::textEdited, this, [this, pEdit, bAlarm](const QString& strText) {
    bool bRewrite = false;
    const int32_t nPort = bAlarm ? m_model.SetAlarmPort(strText.toStdString(), &bRewrite)
                                 : m_model.SetCentrePort(strText.toStdString(), &bRewrite);
    if (bRewrite) ShowText(pEdit, std::to_string(nPort));
  });
}

void CServerPageWidget::ShowFields() {
  // The flag is a plain bool, not a counter, and is cleared at the end. A return added in between
  // would leave it set, and later choices in the combos would be ignored.
  m_bFilling = true;
  // One copy of the view fills every control, so the fields shown belong to the same state of the
  // model.
  const tagServerView stView = m_model.View();
  ShowText(m_pCentre, stView.strCentre);
  ShowText(m_pCentrePort, stView.strCentrePort);
  ShowText(m_pAlarm, stView.strAlarm);
  ShowText(m_pAlarmPort, stView.strAlarmPort);
  ShowText(m_pNtp, stView.strNtp);
  ShowText(m_pSmtp, stView.strSmtp);
  ShowText(m_pAccount, stView.strAccount);
  ShowText(m_pPassword, stView.strPassword);
  m_pRegInterval->setCurrentIndex(stView.nRegItem);
  m_pProtocol->setCurrentIndex(stView.nProtocolItem);
  m_pNtpInterval->setCurrentIndex(stView.nNtpItem);
  m_pPlatform->setEnabled(stView.bPlatformButton);
  m_bFilling = false;
}

void CServerPageWidget::ApplyEnables() {
  const tagServerEnables st = m_model.Enables();
  for (QWidget* p : std::initializer_list<QWidget*>{m_pCentre, m_pRegInterval, m_pCentrePort, m_pProtocol}) p->setEnabled(st.bCentre);
  // Both conditions must hold: with the centre group enabled but a protocol that has no settings,
  // the button stays disabled.
  m_pPlatform->setEnabled(st.bCentre && m_model.View().bPlatformButton);
  for (QWidget* p : std::initializer_list<QWidget*>{m_pAlarm, m_pAlarmPort}) p->setEnabled(st.bAlarm);
  for (QWidget* p : std::initializer_list<QWidget*>{m_pNtp, m_pNtpInterval}) p->setEnabled(st.bNtp);
  for (QWidget* p : std::initializer_list<QWidget*>{m_pSmtp, m_pAccount, m_pPassword, m_pTest, m_pAdvanced})
    p->setEnabled(st.bEmail);
}

// Reads the model anew, for use after the values behind it have changed; the order is the same as
// in the constructor.
void CServerPageWidget::Refresh() {
  ShowFields();
  ApplyEnables();
}

void CServerPageWidget::OnTestEmail() {
  // The test is sent first, and the key it answers is the message. Caption and icon are the same
  // for each answer, so the text alone tells the result.
  m_tabs.View().ShowMessage(m_model.SendTestEmail(m_ciu), "IDS_PROMPT", eIcon::eInformation);
}

void CServerPageWidget::OnEmailAdvanced() {
  // The dialog edits a copy of the record; on Cancel the copy is dropped and the model keeps its
  // own. The parent is the top-level window, not this page.
  CEmailAdvanceDlg dialog(m_model.EmailRecord(), window());
  if (m_fnRunDialog(dialog) == QDialog::Accepted) m_model.SetEmailRecord(dialog.Model().Record());
}

// The protocol stored in the model decides which dialog opens; with any other protocol nothing
// happens. Each dialog is built from the mirror at the moment of the click, so it starts with the
// values last committed there.
void CServerPageWidget::OnPlatformSettings() {
  if (m_model.Protocol() == kProtocolVedo) {
    CVedoDlg dialog(m_tabs.Mirror(), window(), m_tabs.View());
    // The dialog's own OK has only checked and kept the values; this call writes them to the
    // mirror. After Cancel the mirror is left as it was.
    if (m_fnRunDialog(dialog) == QDialog::Accepted) dialog.Model().CommitTo(m_tabs.Mirror());
  } else if (m_model.Protocol() == kProtocolGb28181) {
    CGb28181Dlg dialog(m_tabs.Mirror(), window());
    if (m_fnRunDialog(dialog) == QDialog::Accepted) dialog.Model().CommitTo(m_tabs.Mirror());
  }
}

}  // namespace CameraConfig
