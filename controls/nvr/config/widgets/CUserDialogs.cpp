/*
 * Edits one account, or the rights of one account, on a copy that the dialog owns. Each
 * constructor fills its controls from the given record and then locks those that the login or the
 * account may not change. On OK, accept() reads the controls back into the copy, and the caller
 * collects it through Record() or Rights(). Checking and conversion are left to helpers such as
 * CheckUserInput and StoreAdvancedRights, so the code here deals with layout, control ids and the
 * links between controls.
 */
#include "CUserDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

#include "ActiveDeviceContext.h"
#include "ConfigStore.h"
#include "CWidgetTextTarget.h"
#include "ConfigText.h"

namespace NvrConfig {

namespace {

// The order matters: index 0 is no and index 1 is yes, and the account dialog reads and sets these
// lists by index.
void OffOn(QComboBox* pList) {
  pList->addItem(LanguageText("IDS_ALARM_LDSYGJ_01", QString::fromUtf8("否")));
  pList->addItem(LanguageText("IDS_ALARM_LDSYGJ_02", QString::fromUtf8("是")));
}

// Overwrites a password field's text before it is replaced (the edit keeps no copy then).
void WipeEdit(QLineEdit* pEdit) {
  pEdit->setText(QString(pEdit->text().size(), QLatin1Char(' ')));
  pEdit->clear();
}

// The position in each of these lists is also the index into the check box arrays, the control id
// tables and the arrays of tagRightsBoxes, so entries cannot be reordered alone.
const char* const kLocalTexts[5] = {"系统设置", "文件管理", "录像备份", "系统关闭", "邮件通知"};
const char* const kRemoteTexts[6] = {"系统设置", "语音对讲", "串口输出", "报警输出", "远程升级", "关闭系统"};
// The four local rows come first and the four remote ones after them; kFirstRemoteRow relies on
// that split.
const char* const kRowTexts[8] = {"本地回放", "本地预览", "本地云台控制", "本地手动录像",
                                  "远程回放", "远程预览", "远程云台控制", "远程手动录像"};
// Index into kRemoteTexts; entry 0 there is the system settings that this right depends on.
constexpr int32_t kRemoteUpgrade = 4;
constexpr int32_t kFirstRemoteRow = 4;

}  // namespace

// A record whose Valid is not 1 counts as no account, so a pointer to an unused slot also opens
// the dialog blank and in add mode.
CUserAddDialog::CUserAddDialog(const UserStruct* pUser, const std::string& strLogin, QWidget* pParent)
    : QDialog(pParent), m_bAddMode(pUser == nullptr || pUser->Valid != 1), m_pRecord(std::make_unique<UserStruct>()) {
  auto* pForm = new QFormLayout(this);
  m_pName = new QLineEdit(this);
  m_pName->setMaxLength(16);
  m_pPassword = new QLineEdit(this);
  m_pPassword->setEchoMode(QLineEdit::Password);
  m_pPassword->setMaxLength(16);
  m_pConfirm = new QLineEdit(this);
  m_pConfirm->setEchoMode(QLineEdit::Password);
  m_pConfirm->setMaxLength(16);
  m_pEmail = new QLineEdit(this);
  m_pEmail->setMaxLength(255);
  m_pBinding = new QComboBox(this);
  OffOn(m_pBinding);
  m_pMac = new QLineEdit(this);
  // Room for six two-digit groups and five separators: 6 * 2 + 5 = 17.
  m_pMac->setMaxLength(17);
  m_pEnabled = new QComboBox(this);
  OffOn(m_pEnabled);
  NvrCommon::SetControlId(m_pName, 860);
  NvrCommon::SetControlId(m_pPassword, 861);
  NvrCommon::SetControlId(m_pConfirm, 862);
  NvrCommon::SetControlId(m_pEmail, 863);
  NvrCommon::SetControlId(m_pBinding, 864);
  NvrCommon::SetControlId(m_pMac, 285);
  NvrCommon::SetControlId(m_pEnabled, 278);
  // The field labels are statics without ids of their own; their rows go by 9001 to 9007.
  const std::pair<const char*, QWidget*> aFields[] = {{"用户名:", m_pName},    {"密码:", m_pPassword},
                                                      {"确认密码:", m_pConfirm}, {"E-Mail:", m_pEmail},
                                                      {"MAC绑定:", m_pBinding}, {"MAC地址:", m_pMac},
                                                      {"启用:", m_pEnabled}};
  // The ids follow the order of the table above: the name label gets 9001, the e-mail label 9004
  // and the last one 9007.
  int32_t nLabelId = 9001;
  for (const auto& [pszLabel, pField] : aFields) {
    auto* pLabel = new QLabel(QString::fromUtf8(pszLabel), this);
    NvrCommon::SetControlId(pLabel, nLabelId++);
    pForm->addRow(pLabel, pField);
  }
  pForm->addRow(OkCancelButtons(this, 858, 859));
  ApplyDialogCaption(*this, "IDD_USER_ADV_INFO_DLG", QString::fromUtf8("用户"));
  m_pMac->setEnabled(false);

  if (!m_bAddMode) {
    tagUserInput stInput;
    FillUserInput(*pUser, stInput);
    m_pName->setText(QString::fromStdString(stInput.strName));
    m_pPassword->setText(QString::fromStdString(stInput.strPassword));
    // The confirmation is filled too, so an edit that leaves the password alone needs no retyping.
    m_pConfirm->setText(QString::fromStdString(stInput.strConfirm));
    m_pEmail->setText(QString::fromStdString(stInput.strEmail));
    m_pBinding->setCurrentIndex(stInput.bMacBinding ? 1 : 0);
    m_pMac->setText(QString::fromStdString(stInput.strMac));
    m_pMac->setEnabled(stInput.bMacBinding);
    m_pEnabled->setCurrentIndex(stInput.bEnabled ? 1 : 0);
    m_pName->setEnabled(false);  // a name cannot be changed
  }
  // A new account still has an empty name at this point, so this concerns the editing of an
  // existing administrator.
  if (m_pName->text() == QLatin1String(kAdminName)) {
    m_pName->setEnabled(false);
    m_pEnabled->setEnabled(false);  // the administrator cannot be disabled
  }
  const bool bBindingOffered = UserFunctionsOffered();
  m_pBinding->setEnabled(bBindingOffered);
  // Settles the MAC field whatever the edit branch did: it is open only when the binding is
  // offered and set to yes.
  m_pMac->setEnabled(bBindingOffered && m_pBinding->currentIndex() == 1);
  // Comes last so that it overrides the enabling above. Any login other than the administrator can
  // still change the password and the e-mail address, but not the binding, the MAC address or the
  // enabled state.
  if (strLogin != kAdminName) {
    m_pBinding->setEnabled(false);
    m_pMac->setEnabled(false);
    m_pEnabled->setEnabled(false);
  }
  // Connected after the fields are filled, so it reacts to later changes only; the initial state
  // was set explicitly above.
  connect(m_pBinding, &QComboBox::currentIndexChanged, this, [this](int nIndex) { m_pMac->setEnabled(nIndex == 1); });
}

CUserAddDialog::~CUserAddDialog() {
  WipeEdit(m_pPassword);
  WipeEdit(m_pConfirm);
  // explicit_bzero is used because a plain memset just before the memory is freed may be optimised
  // away. The destructor body runs before the members are destroyed, so the record still exists
  // here. A reference from Record() must therefore not be used after the dialog is gone.
  explicit_bzero(m_pRecord.get(), sizeof(UserStruct));
}

// Locked fields are read like the others, so their loaded values go back into the check unchanged.
void CUserAddDialog::accept() {
  tagUserInput stInput;
  stInput.strName = m_pName->text().toStdString();
  stInput.strPassword = m_pPassword->text().toStdString();
  stInput.strConfirm = m_pConfirm->text().toStdString();
  stInput.strEmail = m_pEmail->text().toStdString();
  stInput.bMacBinding = m_pBinding->currentIndex() == 1;
  stInput.strMac = m_pMac->text().toStdString();
  stInput.bEnabled = m_pEnabled->currentIndex() == 1;
  // The check receives m_pRecord as its output, and a null key means the input passed.
  const tagUserCheck stCheck = CheckUserInput(stInput, m_bAddMode, *m_pRecord);
  if (stCheck.pszKey != nullptr) {
    // The key itself is the fallback text, so a missing translation still shows something.
    QString strText = LanguageText(stCheck.pszKey, QString::fromLatin1(stCheck.pszKey));
    // The language text is never used as a format: the name goes in as plain text.
    if (!stCheck.strName.empty())
      strText = QString::fromStdString(NameInUseText(strText.toStdString(), stCheck.strName));
    ShowConfigError(this, strText);
    return;
  }
  QDialog::accept();
}

// The rights are copied, so cancelling leaves the caller's record alone. The channel count is
// clamped before it is used as a bound for the per-channel arrays.
CUserRightsDialog::CUserRightsDialog(const UserRightStruct& stRights, bool bAdvanced, bool bDefaultAccount,
                                     int32_t nChannels, QWidget* pParent)
    : QDialog(pParent), m_stRights(stRights), m_bAdvanced(bAdvanced), m_nChannels(ClampCount(nChannels, kMaxChannels)) {
  // The control ids of the two layouts: the advanced one has a box per channel under the column
  // labels, the normal one only the all-channels boxes. The group boxes and the row labels are
  // statics without ids of their own in the advanced layout; their rows go by 9001 to 9018.
  static constexpr int32_t kAdvancedLocal[5] = {866, 867, 868, 869, 876};
  static constexpr int32_t kAdvancedRemote[6] = {870, 871, 872, 873, 874, 875};
  static constexpr int32_t kNormalLocal[5] = {878, 882, 306, 883, 884};
  static constexpr int32_t kNormalRemote[6] = {885, 886, 265, 263, 276, 277};
  // The normal layout's ids follow no regular step and need a table, while the advanced ones are
  // computed in the row loop below.
  static constexpr int32_t kNormalAll[8] = {879, 880, 881, 305, 273, 274, 275, 301};
  auto* pLayout = new QVBoxLayout(this);
  auto* pFunctions = new QHBoxLayout();
  auto* pLocal = new QGroupBox(QString::fromUtf8("本地权限"), this);
  NvrCommon::SetControlId(pLocal, bAdvanced ? 9001 : 7253);
  auto* pLocalLayout = new QVBoxLayout(pLocal);
  for (int32_t i = 0; i < 5; ++i) {
    pLocalLayout->addWidget(m_apLocal[i] = new QCheckBox(QString::fromUtf8(kLocalTexts[i]), pLocal));
    NvrCommon::SetControlId(m_apLocal[i], bAdvanced ? kAdvancedLocal[i] : kNormalLocal[i]);
  }
  auto* pRemote = new QGroupBox(QString::fromUtf8("远程权限"), this);
  NvrCommon::SetControlId(pRemote, bAdvanced ? 9002 : 7254);
  auto* pRemoteLayout = new QVBoxLayout(pRemote);
  for (int32_t i = 0; i < 6; ++i) {
    pRemoteLayout->addWidget(m_apRemote[i] = new QCheckBox(QString::fromUtf8(kRemoteTexts[i]), pRemote));
    NvrCommon::SetControlId(m_apRemote[i], bAdvanced ? kAdvancedRemote[i] : kNormalRemote[i]);
  }
  pFunctions->addWidget(pLocal);
  pFunctions->addWidget(pRemote);
  pLayout->addLayout(pFunctions);
  auto* pGrid = new QGridLayout();
  auto* pAllLabel = new QLabel(QString::fromUtf8("全"), this);
  NvrCommon::SetControlId(pAllLabel, bAdvanced ? 7003 : 9003);
  pGrid->addWidget(pAllLabel, 0, 1);
  if (bAdvanced) {
    for (int32_t n = 0; n < m_nChannels; ++n) {
      auto* pChannelLabel = new QLabel(QString::number(n + 1), this);
      // Channel labels continue after the id of the all column, 7003: channel 1 has 7004 and
      // channel 16 would have 7019.
      NvrCommon::SetControlId(pChannelLabel, 7004 + n);
      pGrid->addWidget(pChannelLabel, 0, 2 + n);
    }
  }
  for (int32_t r = 0; r < 8; ++r) {
    auto* pRowLabel = new QLabel(QString::fromUtf8(kRowTexts[r]), this);
    NvrCommon::SetControlId(pRowLabel, 9011 + r);
    pGrid->addWidget(pRowLabel, 1 + r, 0);
    pGrid->addWidget(m_apAll[r] = new QCheckBox(this), 1 + r, 1);
    // In the advanced layout a row takes 17 ids, one for the all box and 16 for channels, even
    // when fewer channels exist. Row 0 starts at 877 and its channels at 878; row 1 starts at 894
    // and its channels at 895.
    NvrCommon::SetControlId(m_apAll[r], bAdvanced ? 877 + 17 * r : kNormalAll[r]);
    if (!bAdvanced) continue;
    // Only the device's channels get boxes.
    for (int32_t n = 0; n < m_nChannels; ++n) {
      pGrid->addWidget(m_aapChannels[r][n] = new QCheckBox(this), 1 + r, 2 + n);
      NvrCommon::SetControlId(m_aapChannels[r][n], 878 + 17 * r + n);
    }
    // The clicked signal comes from the user and not from setChecked(), so loading the boxes below
    // does not spread an all box over its channels.
    connect(m_apAll[r], &QCheckBox::clicked, this, [this, r](bool bOn) {
      for (int32_t n = 0; n < m_nChannels; ++n) m_aapChannels[r][n]->setChecked(bOn);
    });
  }
  pLayout->addLayout(pGrid);
  pLayout->addWidget(bAdvanced ? OkCancelButtons(this, 3, 4) : OkCancelButtons(this, 303, 236));
  ApplyDialogCaption(*this, bAdvanced ? "IDD_USER_ADV_RIGHT_DLG" : "IDD_USER_NOM_RIGHT_DLG", QString::fromUtf8("用户权限"));

  // The stored rights are read by the rule of the layout in use; accept() must store them with the
  // matching function.
  const tagRightsBoxes stBoxes = bAdvanced ? AdvancedRightsBoxes(m_stRights, m_nChannels) : NormalRightsBoxes(m_stRights);
  for (int32_t i = 0; i < 5; ++i) m_apLocal[i]->setChecked(stBoxes.abLocal[i]);
  for (int32_t i = 0; i < 6; ++i) m_apRemote[i]->setChecked(stBoxes.abRemote[i]);
  for (int32_t r = 0; r < 8; ++r) {
    m_apAll[r]->setChecked(stBoxes.abAllChannels[r]);
    if (bAdvanced)
      for (int32_t n = 0; n < m_nChannels; ++n) m_aapChannels[r][n]->setChecked(stBoxes.aabChannels[r][n]);
  }
  // Remote upgrade needs the remote system settings.
  connect(m_apRemote[kRemoteUpgrade], &QCheckBox::clicked, this, [this](bool bOn) {
    if (bOn) m_apRemote[0]->setChecked(true);
  });
  // The default account keeps its local rights editable, while the remote functions and rows 4 to
  // 7 are locked. Locked boxes still show the loaded values, and accept() reads them back as they
  // are.
  if (bDefaultAccount) {
    for (QCheckBox* pBox : m_apRemote) pBox->setEnabled(false);
    for (int32_t r = kFirstRemoteRow; r < 8; ++r) {
      m_apAll[r]->setEnabled(false);
      if (bAdvanced)
        for (int32_t n = 0; n < m_nChannels; ++n) m_aapChannels[r][n]->setEnabled(false);
    }
  }
}

void CUserRightsDialog::accept() {
  tagRightsBoxes stBoxes;
  for (int32_t i = 0; i < 5; ++i) stBoxes.abLocal[i] = m_apLocal[i]->isChecked();
  for (int32_t i = 0; i < 6; ++i) stBoxes.abRemote[i] = m_apRemote[i]->isChecked();
  // The channel boxes exist only in the advanced layout; in the normal one their pointers stay
  // null and must not be followed.
  for (int32_t r = 0; r < 8; ++r) {
    stBoxes.abAllChannels[r] = m_apAll[r]->isChecked();
    if (m_bAdvanced)
      for (int32_t n = 0; n < m_nChannels; ++n) stBoxes.aabChannels[r][n] = m_aapChannels[r][n]->isChecked();
  }
  // The result goes into the dialog's own copy, which Rights() hands out.
  if (m_bAdvanced)
    StoreAdvancedRights(stBoxes, m_nChannels, m_stRights);
  else
    StoreNormalRights(stBoxes, m_stRights);
  QDialog::accept();
}

}  // namespace NvrConfig
