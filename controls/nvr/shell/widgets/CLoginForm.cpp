/*
 * Builds and runs a login form whose checks and device traffic are left to m_controller. The
 * constructor creates the controls, gives them the ids by which the language file's texts are
 * applied, and wires the signals. Login hands the field texts to the controller and turns its
 * outcome into a warning, a focus change or the LoggedIn signal. CLoginSlots keeps such forms side
 * by side: on a language switch it saves the fields of one, queries the port through the other and
 * then restores them there.
 */
#include "CLoginForm.h"

#include <string.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

#include "CWidgetTextTarget.h"
#include "ControlUtilities.h"
#include "ShellRules.h"
#include "ShellTexts.h"

namespace NvrShell {

namespace {
// Applies to user name and password. QLineEdit also cuts text set from code to this length, so
// presets and restored texts are limited as typed ones are.
constexpr int kFieldLength = 16;
}

CLoginForm::CLoginForm(QWidget* pParent) : QWidget(pParent) {
  setObjectName("LoginForm");
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 238));
  setPalette(palette);

  // The built-in texts are the form's own; the language file's entries under "IDD_LOGIN" (by
  // control id) replace them below.
  m_pBox = new QGroupBox(QStringLiteral("Log in"), this);
  NvrCommon::SetControlId(m_pBox, 306);
  auto* pLayout = new QGridLayout(m_pBox);
  m_pUser = new QLineEdit(m_pBox);
  m_pUser->setObjectName("User");
  m_pUser->setMaxLength(kFieldLength);
  NvrCommon::SetControlId(m_pUser, 302);
  m_pPassword = new QLineEdit(m_pBox);
  m_pPassword->setObjectName("Password");
  m_pPassword->setMaxLength(kFieldLength);
  m_pPassword->setEchoMode(QLineEdit::Password);
  NvrCommon::SetControlId(m_pPassword, 303);
  m_pPortLabel = new QLabel(QStringLiteral("Command port:"), m_pBox);
  NvrCommon::SetControlId(m_pPortLabel, 309);
  m_pPort = new QLineEdit(QString::number(NvrShell::kDefaultCommandPort), m_pBox);
  m_pPort->setObjectName("Port");
  // QLineEdit emits returnPressed only while the validator accepts the text, so Enter in an
  // emptied port field starts no login; the button still passes the empty text to the controller.
  m_pPort->setValidator(new QIntValidator(0, 99999, m_pPort));
  NvrCommon::SetControlId(m_pPort, 304);
  m_pAutoOpen = new QCheckBox(QStringLiteral("Open the live view of all channels"), m_pBox);
  m_pAutoOpen->setObjectName("AutoOpen");
  NvrCommon::SetControlId(m_pAutoOpen, 352);
  m_pLoginButton = new QPushButton(QStringLiteral("Log in"), m_pBox);
  m_pLoginButton->setObjectName("LoginButton");
  m_pLoginButton->setDefault(true);
  NvrCommon::SetControlId(m_pLoginButton, 316);
  m_pResetButton = new QPushButton(QStringLiteral("Reset"), m_pBox);
  m_pResetButton->setObjectName("ResetButton");
  NvrCommon::SetControlId(m_pResetButton, 317);
  auto* pUserLabel = new QLabel(QStringLiteral("User name:"), m_pBox);
  NvrCommon::SetControlId(pUserLabel, 307);
  auto* pPasswordLabel = new QLabel(QStringLiteral("Password:"), m_pBox);
  NvrCommon::SetControlId(pPasswordLabel, 308);
  pLayout->addWidget(pUserLabel, 0, 0);
  pLayout->addWidget(m_pUser, 0, 1);
  pLayout->addWidget(pPasswordLabel, 1, 0);
  pLayout->addWidget(m_pPassword, 1, 1);
  pLayout->addWidget(m_pPortLabel, 2, 0);
  pLayout->addWidget(m_pPort, 2, 1);
  pLayout->addWidget(m_pAutoOpen, 3, 0, 1, 2);
  auto* pButtons = new QHBoxLayout();
  pButtons->addWidget(m_pLoginButton);
  pButtons->addWidget(m_pResetButton);
  // AddTimeAdjustBox looks the button row up at row 4, so the two must change together.
  pLayout->addLayout(pButtons, 4, 0, 1, 2);
  m_pBox->adjustSize();
  // The language label is hidden; the language box is filled and then hidden.
  auto* pLanguageLabel = new QLabel(QStringLiteral("Language:"), this);
  NvrCommon::SetControlId(pLanguageLabel, 305);
  pLanguageLabel->hide();
  m_pLanguage = new QComboBox(this);
  m_pLanguage->setObjectName("Language");
  NvrCommon::SetControlId(m_pLanguage, 300);
  m_pLanguage->addItem(ShellText("IDS_LANG_CHS", "Simplified Chinese"));
  m_pLanguage->addItem(ShellText("IDS_LANG_EN", "English"));
  SelectLanguage(NvrCommon::GetResourceLanguage());
  m_pLanguage->hide();
  // The activated signal comes from a user's choice only, so SelectLanguage can set the entry
  // without starting another language switch.
  connect(m_pLanguage, &QComboBox::activated, this, [this](int iIndex) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    emit LanguageChosen(iIndex);
    QGuiApplication::restoreOverrideCursor();
  });
  setTabOrder(m_pUser, m_pPassword);
  setTabOrder(m_pPassword, m_pPort);
  setTabOrder(m_pPort, m_pAutoOpen);
  setTabOrder(m_pAutoOpen, m_pLoginButton);

  // Enter in a field: one login (the fields' own signal, no message hook).
  for (QLineEdit* pEdit : {m_pUser, m_pPassword, m_pPort}) {
    connect(pEdit, &QLineEdit::returnPressed, this, &CLoginForm::Login);
  }
  connect(m_pLoginButton, &QPushButton::clicked, this, &CLoginForm::Login);
  connect(m_pResetButton, &QPushButton::clicked, this, &CLoginForm::ResetFields);
  connect(m_pAutoOpen, &QCheckBox::toggled, this, [this](bool bOn) { m_controller.SetCurrentAutoOpen(bOn); });

  // Set before anything can report a message; SetMessageSink replaces it as a whole.
  m_fnMessage = [this](const QString& strCaption, const QString& strText) {
    QMessageBox::warning(this, strCaption, strText);
  };
  LoadLanguage();
  NvrCommon::ApplyDialogTexts(m_language, NvrCommon::kNvrTextModule, "IDD_LOGIN", this);
  // The texts just applied may be wider or narrower than the built-in ones, so the box is sized
  // again.
  m_pBox->adjustSize();
  LoadBackground(QString::fromStdString(NvrCommon::LanguageDoc::ModuleFolder() + "/" + kBackgroundFile));
  // The port stays editable until QueryDevicePort learns from the controller whether it is needed.
  ShowPortBox(true);
}

bool CLoginForm::LoadBackground(const QString& strPath) {
  // A missing or undecodable picture leaves the plain background colour, without a message.
  QImage picture;
  m_bBackgroundLoaded = picture.load(strPath, "JPG");
  m_background = m_bBackgroundLoaded ? picture : QImage();
  // Dropping the scaled copy makes the next paint build it from the new picture even when the
  // form's size is unchanged.
  m_scaledBackground = QPixmap();
  update();
  return m_bBackgroundLoaded;
}

void CLoginForm::paintEvent(QPaintEvent* pEvent) {
  QWidget::paintEvent(pEvent);
  if (!m_bBackgroundLoaded) return;
  // Resampled to the form's size once per size, with the edge pixels repeated by the scaler.
  if (m_scaledBackground.size() != size()) {
    m_scaledBackground = QPixmap::fromImage(
        m_background.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_scaledBackground);
}

void CLoginForm::SetDeviceAddress(const QString& strAddress) {
  m_controller.SetDeviceAddress(strAddress.toStdString());
}

// Overwrites the port field whether or not the device answered, so a typed port survives only if
// RestoreFields runs afterwards. The field is filled even when hidden, because Login reads the
// port from it in both cases.
void CLoginForm::QueryDevicePort(const QString& strConfigAddress) {
  const bool bAnswered = m_controller.QueryDevicePort(strConfigAddress.toStdString());
  ShowPortBox(m_controller.IsPortBoxShown());
  m_pPort->setText(QString::number(m_controller.Port()));
  if (!bAnswered && m_bPortAnswerRequired) {
    ShowMessage(LanguageText("IDS_LOGINFAILED") + LanguageText(LoginErrorKey(14)));
  }
}

// Only stores the presets; the fields take them at the next ResetFields.
void CLoginForm::SetFieldDefaults(const QString& strUser, const QString& strPassword) {
  m_strDefaultUser = strUser;
  m_strDefaultPassword = strPassword;
}

// Inserts the box between the auto-open box and the buttons, moving the button row from 4 to 5. A
// second call does nothing, not even change the text. The box starts from m_bTimeAdjust, so
// SetTimeAdjust may be called before or after.
void CLoginForm::AddTimeAdjustBox(const QString& strText) {
  if (m_pTimeAdjust != nullptr) return;
  m_pTimeAdjust = new QCheckBox(strText, m_pBox);
  m_pTimeAdjust->setObjectName("TimeAdjust");
  auto* pLayout = static_cast<QGridLayout*>(m_pBox->layout());
  QLayoutItem* pButtons = pLayout->itemAtPosition(4, 0);
  pLayout->removeItem(pButtons);
  pLayout->addWidget(m_pTimeAdjust, 4, 0, 1, 2);
  pLayout->addItem(pButtons, 5, 0, 1, 2);
  setTabOrder(m_pAutoOpen, m_pTimeAdjust);
  setTabOrder(m_pTimeAdjust, m_pLoginButton);
  m_pTimeAdjust->setChecked(m_bTimeAdjust);
  connect(m_pTimeAdjust, &QCheckBox::toggled, this, [this](bool bOn) { m_bTimeAdjust = bOn; });
  m_pBox->adjustSize();
}

void CLoginForm::SetTimeAdjust(bool bOn) {
  // The committed value is what ResetFields returns to; ticking the box changes only the current
  // one until a login succeeds.
  m_bTimeAdjust = m_bCommittedTimeAdjust = bOn;
  if (m_pTimeAdjust != nullptr) m_pTimeAdjust->setChecked(bOn);
}

void CLoginForm::SetPortAnswerRequired(bool bRequired) {
  m_bPortAnswerRequired = bRequired;
  m_controller.SetPortAnswerRequired(bRequired);
}

void CLoginForm::ShowPortBox(bool bShown) {
  m_pPortLabel->setVisible(bShown);
  m_pPort->setVisible(bShown);
}

void CLoginForm::SetAutoOpenAllChannels(bool bOn) {
  m_controller.SetAutoOpenAllChannels(bOn);
  m_pAutoOpen->setChecked(bOn);
}

void CLoginForm::ResetFields() {
  m_pUser->setText(m_strDefaultUser);
  m_pPassword->setText(m_strDefaultPassword);
  const bool bAutoOpen = m_controller.ResetFields();
  if (m_pTimeAdjust != nullptr) m_pTimeAdjust->setChecked(m_bCommittedTimeAdjust);
  // Needed when there is no box, since then no toggled signal brings the value back.
  m_bTimeAdjust = m_bCommittedTimeAdjust;
  m_pPort->setText(QString::number(NvrShell::kDefaultCommandPort));
  m_pAutoOpen->setChecked(bAutoOpen);
}

void CLoginForm::SelectLanguage(int iLanguage) {
  // The box lists two entries; traditional Chinese shows no entry of its own.
  m_pLanguage->setCurrentIndex(iLanguage < m_pLanguage->count() ? iLanguage : -1);
}

tagSavedLoginFields CLoginForm::SaveFields() const {
  tagSavedLoginFields stFields{m_pUser->text().toStdString(), m_pPassword->text().toStdString(),
                               m_pPort->text().toStdString()};
  stFields.Limit();
  return stFields;
}

// Takes the caller's struct by reference so that the password is wiped in that copy itself; a
// second restore from it would not bring the password back.
void CLoginForm::RestoreFields(tagSavedLoginFields& stFields) {
  m_pUser->setText(QString::fromStdString(stFields.strUser));
  m_pPassword->setText(QString::fromStdString(stFields.strPassword));
  m_pPort->setText(QString::fromStdString(stFields.strPort));
  stFields.WipePassword();
}

void CLoginForm::ShowMessage(const QString& strText) {
  m_fnMessage(ShellText("IDS_PROMPT", "Prompt"), strText);
}

void CLoginForm::Login() {
  if (m_bLoggingIn) return;  // a second Enter while the first login runs
  m_bLoggingIn = true;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  QByteArray password = m_pPassword->text().toUtf8();
  const CLoginController::tagLoginResult stResult =
      m_controller.Login(m_pUser->text().toStdString(), std::string(password.constData(), password.size()),
                         m_pPort->text().toStdString());
  explicit_bzero(password.data(), password.size());
  // Cursor and flag are put back before the switch because its cases return early, and a warning
  // would otherwise stay open under the wait cursor.
  QGuiApplication::restoreOverrideCursor();
  m_bLoggingIn = false;
  switch (stResult.eKind) {
    case CLoginController::eOutcome::eInputRefused:
      // The key doubles as the fallback text, so a missing language entry still shows something.
      ShowMessage(ShellText(stResult.pszMessageKey, stResult.pszMessageKey));
      if (std::string_view(stResult.pszMessageKey) == "IDS_PLSINPUTUSERNAME") {
        m_pUser->setFocus();
      } else {
        m_pPort->setFocus();
      }
      return;
    case CLoginController::eOutcome::eLoginFailed: {
      const QString strError = LanguageText(stResult.pszMessageKey);
      // An error without a text in the language file ends the login silently.
      if (!strError.isEmpty()) ShowMessage(LanguageText("IDS_LOGINFAILED") + strError);
      return;
    }
    case CLoginController::eOutcome::eOnlyOneLogin:
      ShowMessage(ShellText("IDS_ONLYONELOGIN", "Only one device can be logged in."));
      return;
    case CLoginController::eOutcome::eLoggedIn:
      // Committed before the signal, so a handler that resets the form already gets the new
      // choice.
      m_bCommittedTimeAdjust = m_bTimeAdjust;
      emit LoggedIn(stResult.nDeviceId);
      return;
  }
}

void CLoginForm::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  // Centres the box at its preferred size, but at least 300 wide. In an 800 x 600 form a hint of
  // 260 x 200 becomes 300 x 200 at (250, 200); in a form 200 wide, x is -50 and both sides are cut
  // off.
  const QSize box = m_pBox->sizeHint().expandedTo(QSize(300, 0));
  m_pBox->setGeometry((width() - box.width()) / 2, (height() - box.height()) / 2, box.width(), box.height());
}

}  // namespace NvrShell

namespace NvrShell {

// Also runs when a language switch brings a kept form back, so the focus returns to the user name
// there too.
void CLoginForm::showEvent(QShowEvent* pEvent) {
  QWidget::showEvent(pEvent);
  m_pUser->setFocus();  // the focus chain starts at the user name
}

}  // namespace NvrShell
