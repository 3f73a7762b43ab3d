/*
 * Builds the server page and its advanced e-mail dialog and joins their fields to the functions
 * that store them. The page's constructor makes the four groups, applies the language texts and
 * then connects the fields. LoadPage fills them from one ServerFields snapshot and finishes with
 * EnableGroups, which greys or hides what the device does not offer. The page listens to
 * textEdited and activated, which Qt emits for the user's actions only, so filling the page writes
 * nothing back. The dialog collects its changes in m_copy and hands them over in accept.
 */
#include "CServerPage.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CWidgetTextTarget.h"
#include "PageSupport.h"

namespace NvrConfig {

namespace {

// The length limit also cuts text set by code, so a loaded value longer than nMaxLength is shown
// shortened.
QLineEdit* MakeEdit(QWidget* pParent, int32_t nControlId, int nMaxLength) {
  auto* pEdit = new QLineEdit(pParent);
  NvrCommon::SetControlId(pEdit, nControlId);
  pEdit->setMaxLength(nMaxLength);
  return pEdit;
}

QGroupBox* MakeGroup(QWidget* pParent, int32_t nControlId, const char* pszTitle) {
  auto* pGroup = new QGroupBox(QString::fromUtf8(pszTitle), pParent);
  NvrCommon::SetControlId(pGroup, nControlId);
  // The group takes the layout over as its own, and AddRow finds it again through layout().
  new QFormLayout(pGroup);
  return pGroup;
}

// The cast is unchecked, so pGroup has to come from MakeGroup or carry another QFormLayout.
void AddRow(QGroupBox* pGroup, int32_t nLabel, const char* pszLabel, QWidget* pField) {
  static_cast<QFormLayout*>(pGroup->layout())->addRow(IdLabel(pGroup, nLabel, pszLabel), pField);
}

// The items of a box: language key and default text each.
void FillBox(QComboBox* pBox, std::initializer_list<std::pair<const char*, const char*>> items) {
  // The order of the items matters, because the pages pass on list positions, not texts.
  for (const auto& [pszKey, pszDefault] : items) pBox->addItem(PageText(pszKey, pszDefault));
}

// A port edit: the clamped number into the block, the edit rewritten when clamping changed it.
void OnPortEdited(QLineEdit* pEdit, void (*pfnStore)(int32_t)) {
  bool bRewrite = false;
  const int32_t nPort = ClampedPortOf(pEdit->text().toStdString(), &bRewrite);
  // setText raises textChanged but not textEdited, so the handler does not call itself. It also
  // moves the cursor to the end, which is why the text is left alone when the number needed no
  // change.
  if (bRewrite) pEdit->setText(QString::number(nPort));
  pfnStore(nPort);
}

}  // namespace

CEmailAdvanceDialog::CEmailAdvanceDialog(QWidget* pParent) : QDialog(pParent) {
  setWindowTitle(QStringLiteral("EMail高级设置"));
  auto* pForm = new QFormLayout(this);
  m_pPort = MakeEdit(this, 7054, 6);
  // Six digits go past the range of a port, so 700000 can be typed here. The number that is kept
  // is decided by SetPortText, not by this validator.
  m_pPort->setValidator(new QIntValidator(0, 999999, m_pPort));
  m_pAuth = new QComboBox(this);
  NvrCommon::SetControlId(m_pAuth, 7055);
  FillBox(m_pAuth, {{"IDS_EMAIL_SMTP_AUTHTYPE_0", "无"}, {"IDS_EMAIL_SMTP_AUTHTYPE_1", "LOGIN"},
                    {"IDS_EMAIL_SMTP_AUTHTYPE_2", "PLAIN"}});
  m_pTls = new QComboBox(this);
  NvrCommon::SetControlId(m_pTls, 274);
  FillBox(m_pTls, {{"IDS_IDS_SYS_NET_PAGE_XDSL_02", "关闭"}, {"IDS_IDS_SYS_NET_PAGE_XDSL_01", "开启"}});
  // The three labels are statics without ids of their own; their rows go by 9001 to 9003.
  pForm->addRow(IdLabel(this, 9001, "端口"), m_pPort);
  pForm->addRow(IdLabel(this, 9002, "身份验证"), m_pAuth);
  pForm->addRow(IdLabel(this, 9003, "安全连接"), m_pTls);
  auto* pButtons = new QDialogButtonBox(this);
  QPushButton* pOk = pButtons->addButton(QString::fromUtf8("确定"), QDialogButtonBox::AcceptRole);
  QPushButton* pCancel = pButtons->addButton(QString::fromUtf8("取消"), QDialogButtonBox::RejectRole);
  NvrCommon::SetControlId(pOk, 7056);
  NvrCommon::SetControlId(pCancel, 7057);
  pForm->addRow(pButtons);
  connect(pButtons, &QDialogButtonBox::accepted, this, &CEmailAdvanceDialog::accept);
  connect(pButtons, &QDialogButtonBox::rejected, this, &CEmailAdvanceDialog::reject);
  // Every widget exists and has its id by now; a control added below this call would miss the
  // texts.
  ApplyPageTexts(this, "IDD_EMAIL_ADANCE_DLG");

  // The boxes must already hold their items, since setCurrentIndex cannot select a position in an
  // empty box.
  m_pAuth->setCurrentIndex(m_copy.AuthPosition());
  m_pTls->setCurrentIndex(m_copy.TlsPosition());
  m_pPort->setText(QString::fromStdString(m_copy.PortText()));
  // Each keystroke changes m_copy alone, so closing with Cancel drops it together with the dialog.
  connect(m_pPort, &QLineEdit::textEdited, this, [this](const QString& strText) {
    bool bRewrite = false;
    const int32_t nPort = m_copy.SetPortText(strText.toStdString(), &bRewrite);
    if (bRewrite) m_pPort->setText(QString::number(nPort));
  });
}

void CEmailAdvanceDialog::accept() {
  // The port is read once more because text set by code raises no textEdited and would not have
  // reached m_copy. The dialog is about to close, so nobody asks whether the number was rewritten.
  m_copy.SetPortText(m_pPort->text().toStdString(), nullptr);
  // The two list positions have no handler of their own and enter the copy only here, before
  // QDialog::accept ends the dialog.
  m_copy.Accept(m_pAuth->currentIndex(), m_pTls->currentIndex());
  QDialog::accept();
}

CServerPage::CServerPage(QWidget* pParent) : CConfigPage(pParent) {
  auto* pGrid = new QGridLayout(this);
  QGroupBox* pCentre = MakeGroup(this, 7216, "中心服务器");
  m_pCentre = MakeEdit(pCentre, 539, 255);
  // Five characters still allow 99999, and there is no validator, so each edit goes through the
  // clamping in OnPortEdited.
  m_pCentrePort = MakeEdit(pCentre, 540, 5);
  m_pRegInterval = new QComboBox(pCentre);
  NvrCommon::SetControlId(m_pRegInterval, 541);
  // What gets stored is the position: choosing "15" passes 2 to SetRegPosition, not 15. The four
  // entries must keep this order.
  FillBox(m_pRegInterval, {{"IDS_DEVICE_SERVER_PAGE_REGTIME01", "5"}, {"IDS_DEVICE_SERVER_PAGE_REGTIME02", "10"},
                           {"IDS_DEVICE_SERVER_PAGE_REGTIME03", "15"}, {"IDS_DEVICE_SERVER_PAGE_REGTIME04", "20"}});
  AddRow(pCentre, 7217, "服务器地址:", m_pCentre);
  AddRow(pCentre, 7218, "端口:", m_pCentrePort);
  AddRow(pCentre, 7219, "注册时间间隔:", m_pRegInterval);

  QGroupBox* pAlarm = MakeGroup(this, 7220, "报警服务器");
  m_pAlarm = MakeEdit(pAlarm, 542, 255);
  m_pAlarmPort = MakeEdit(pAlarm, 543, 5);
  AddRow(pAlarm, 7221, "服务器地址:", m_pAlarm);
  AddRow(pAlarm, 7222, "端口:", m_pAlarmPort);

  QGroupBox* pEmail = MakeGroup(this, 7223, "E-Mail服务器");
  m_pSmtp = MakeEdit(pEmail, 546, 255);
  m_pAccount = MakeEdit(pEmail, 547, 255);
  m_pPassword = MakeEdit(pEmail, 548, 63);
  // This changes the display only; text() and textEdited still carry the characters as typed.
  m_pPassword->setEchoMode(QLineEdit::Password);
  m_pTest = new QPushButton(QStringLiteral("测试"), pEmail);
  NvrCommon::SetControlId(m_pTest, 549);
  m_pAdvanced = new QPushButton(QStringLiteral("高级"), pEmail);
  NvrCommon::SetControlId(m_pAdvanced, 550);
  AddRow(pEmail, 7224, "服务器地址:", m_pSmtp);
  AddRow(pEmail, 7225, "账号:", m_pAccount);
  AddRow(pEmail, 7212, "密码:", m_pPassword);
  // A form row takes a single field widget, so the two buttons share a container without margins.
  auto* pButtons = new QWidget(pEmail);
  auto* pButtonRow = new QHBoxLayout(pButtons);
  pButtonRow->setContentsMargins(0, 0, 0, 0);
  pButtonRow->addWidget(m_pTest);
  pButtonRow->addWidget(m_pAdvanced);
  static_cast<QFormLayout*>(pEmail->layout())->addRow(pButtons);

  // This group is kept in a member, unlike the other three, because EnableGroups hides it as a
  // whole.
  m_pNtpGroup = MakeGroup(this, 7076, "NTP服务器");
  m_pNtp = MakeEdit(m_pNtpGroup, 544, 255);
  m_pNtpInterval = new QComboBox(m_pNtpGroup);
  NvrCommon::SetControlId(m_pNtpInterval, 545);
  FillBox(m_pNtpInterval, {{"IDS_DEVICE_SERVER_PAGE_SYNTIME01", "1"}, {"IDS_DEVICE_SERVER_PAGE_SYNTIME02", "6"},
                           {"IDS_DEVICE_SERVER_PAGE_SYNTIME03", "12"}, {"IDS_DEVICE_SERVER_PAGE_SYNTIME04", "24"}});
  AddRow(m_pNtpGroup, 7077, "服务器地址:", m_pNtp);
  AddRow(m_pNtpGroup, 7078, "同步时间间隔:", m_pNtpInterval);

  pGrid->addWidget(pCentre, 0, 0);
  pGrid->addWidget(pAlarm, 1, 0);
  pGrid->addWidget(pEmail, 0, 1);
  pGrid->addWidget(m_pNtpGroup, 1, 1);
  // The empty third row takes the spare height and keeps the groups at the top.
  pGrid->setRowStretch(2, 1);
  ApplyPageTexts(this, "IDD_DEVICE_SERVER_PAGE");

  const std::pair<QLineEdit*, eServerText> aTexts[] = {
      {m_pCentre, eServerText::eCentre}, {m_pAlarm, eServerText::eAlarm},     {m_pNtp, eServerText::eNtp},
      {m_pSmtp, eServerText::eSmtp},     {m_pAccount, eServerText::eAccount}, {m_pPassword, eServerText::ePassword}};
  for (const auto& [pEdit, eField] : aTexts) {
    // A structured binding cannot be captured by a lambda in C++17, so the field is copied into a
    // plain variable first. The copy also outlives aTexts, which ends with the constructor.
    const eServerText eOne = eField;
    connect(pEdit, &QLineEdit::textEdited, this, [eOne](const QString& strText) { SetServerText(eOne, strText.toStdString()); });
  }
  connect(m_pCentrePort, &QLineEdit::textEdited, this, [this] { OnPortEdited(m_pCentrePort, &SetCentrePort); });
  connect(m_pAlarmPort, &QLineEdit::textEdited, this, [this] { OnPortEdited(m_pAlarmPort, &SetAlarmPort); });
  // activated also fires when the user picks the current item again, which stores the same
  // position once more.
  connect(m_pRegInterval, &QComboBox::activated, this, [](int nPosition) { SetRegPosition(nPosition); });
  connect(m_pNtpInterval, &QComboBox::activated, this, [](int nPosition) { SetNtpPosition(nPosition); });
  connect(m_pTest, &QPushButton::clicked, this, &CServerPage::OnSendTestEmail);
  connect(m_pAdvanced, &QPushButton::clicked, this, &CServerPage::OnEmailAdvanced);
  // OnEmailAdvanced calls this without a check, so a replacement must not be empty: calling an
  // empty std::function throws.
  m_fnRunAdvanced = [](CEmailAdvanceDialog& dialog) { dialog.exec(); };
}

void CServerPage::LoadPage() {
  // All the fields come from this one snapshot, so they belong to the same moment.
  const tagServerFields stFields = ServerFields();
  m_pCentre->setText(QString::fromStdString(stFields.strCentre));
  m_pAlarm->setText(QString::fromStdString(stFields.strAlarm));
  m_pRegInterval->setCurrentIndex(stFields.nRegPosition);
  m_pCentrePort->setText(QString::fromStdString(stFields.strCentrePort));
  m_pAlarmPort->setText(QString::fromStdString(stFields.strAlarmPort));
  m_pNtp->setText(QString::fromStdString(stFields.strNtp));
  m_pNtpInterval->setCurrentIndex(stFields.nNtpPosition);
  m_pSmtp->setText(QString::fromStdString(stFields.strSmtp));
  m_pAccount->setText(QString::fromStdString(stFields.strAccount));
  m_pPassword->setText(QString::fromStdString(stFields.strPassword));
  EnableGroups();
}

// Reads the group flags afresh on each call. A disabled field keeps its text, so a loaded value
// stays readable when its group is off.
void CServerPage::EnableGroups() {
  const tagServerGroups stGroups = ServerGroups();
  for (QWidget* pWidget : {static_cast<QWidget*>(m_pCentre), static_cast<QWidget*>(m_pCentrePort),
                           static_cast<QWidget*>(m_pRegInterval)})
    pWidget->setEnabled(stGroups.bCentre);
  m_pAlarm->setEnabled(stGroups.bAlarm);
  m_pAlarmPort->setEnabled(stGroups.bAlarm);
  m_pNtp->setEnabled(stGroups.bNtp);
  m_pNtpInterval->setEnabled(stGroups.bNtp);
  // The test and advanced buttons follow the e-mail fields, so neither can be clicked while that
  // group is off.
  for (QWidget* pWidget : {static_cast<QWidget*>(m_pSmtp), static_cast<QWidget*>(m_pAccount),
                           static_cast<QWidget*>(m_pPassword), static_cast<QWidget*>(m_pTest),
                           static_cast<QWidget*>(m_pAdvanced)})
    pWidget->setEnabled(stGroups.bEmail);
  // Two separate flags act on NTP: bNtp greys the two fields, while bNtpShown removes the whole
  // group from view.
  m_pNtpGroup->setVisible(stGroups.bNtpShown);
}

// Whatever SendTestEmail returns goes straight to the prompt, so there is no separate branch for
// success or failure.
void CServerPage::OnSendTestEmail() { PagePrompts().fnTell(this, SendTestEmail(PageCiu(), PageUser())); }

void CServerPage::OnEmailAdvanced() {
  // A new dialog is made for each opening, so no edits survive from an earlier one that was
  // cancelled. Its parent is the top-level window, not this page.
  CEmailAdvanceDialog dialog(window());
  m_fnRunAdvanced(dialog);
}

}  // namespace NvrConfig
