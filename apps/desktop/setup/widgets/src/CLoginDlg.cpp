/*
 * Asks for a user name and password or, when no account is found, for a new account with the
 * password typed twice. The constructor builds the controls of both cases; then the controller's
 * Open tells which one applies, and m_bOfferAccount decides what is visible and which controller
 * call Ok makes. The dialog ends with 1 after a successful Ok and with 0 after Lock or Cancel; a
 * refused entry leaves it open.
 */
#include "CLoginDlg.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "CImageButton.h"
#include "ShellPaths.h"
#include "WindowKit.h"

namespace OrvaneSetup {

namespace {

void Wipe(std::string& strText) { std::fill(strText.begin(), strText.end(), '\0'); }

// A picture button that Tab reaches shows its mouse-over picture while it has the focus.
class CFocusPicture : public QObject {
 public:
  using QObject::QObject;
  // The cast relies on the filter being installed on CImageButton objects alone. Returning false
  // lets the button handle the focus event itself as well.
  bool eventFilter(QObject* pObject, QEvent* pEvent) override {
    auto* pButton = static_cast<WindowKit::CImageButton*>(pObject);
    if (pEvent->type() == QEvent::FocusIn) pButton->ShowImage(3);
    if (pEvent->type() == QEvent::FocusOut) pButton->ShowImage(1);
    return false;
  }
};

}  // namespace

CLoginDlg::CLoginDlg(const SetupServices& services, ILoginShell& shell, const QString& strTitle,
                     const QString& strRememberCaption, QWidget* pParent)
    : CTitleDlg(kTemplateId, strTitle, pParent), m_services(services) {
  setModal(true);
  m_pController = std::make_unique<CLoginController>(
      *services.pSettings, *services.pOperationLog, *services.pClock, shell,
      services.strConfigFolder + "/Config.xml");
  const int nTop = BandHeight();
  // Each field has its caption on its left, the caption its buddy (the account offer's repetition
  // field too, shown with it).
  const auto Caption = [this, &services, nTop](const char* pszTextId, int nY) {
    auto* pCaption = new QLabel(services.Text(pszTextId), this);
    pCaption->setGeometry(20, nTop + nY, 110, 24);
    return pCaption;
  };
  QLabel* pUserLabel = Caption("IDS_LOGIN_USER", 24);
  // The pictures beside the user name (1006) and the password (1007): buttons that only show
  // their one picture.
  const struct {
    int32_t nId;
    const char* pszPicture;
    int nY;
  } aPictures[] = {{1006, "login_user.bmp", 24}, {1007, "login_password.bmp", 60}};
  for (const auto& picture : aPictures) {
    auto* pPicture = new WindowKit::CImageButton(this, picture.nId);
    pPicture->SetBitmaps(OrvaneUi::BmpPath(picture.pszPicture));
    pPicture->setGeometry(134, nTop + picture.nY, 24, 24);
  }
  m_pUser = new QLineEdit(this);
  WindowKit::SetControlId(m_pUser, 1025);
  m_pUser->setGeometry(164, nTop + 24, 200, 24);
  pUserLabel->setBuddy(m_pUser);
  QLabel* pPasswordLabel = Caption("IDS_LOGIN_PASSWORD", 60);
  m_pPassword = new QLineEdit(this);
  WindowKit::SetControlId(m_pPassword, 1026);
  m_pPassword->setEchoMode(QLineEdit::Password);
  m_pPassword->setGeometry(164, nTop + 60, 200, 24);
  pPasswordLabel->setBuddy(m_pPassword);
  // textEdited reports only the user's typing, so the setText with kPlaceholder further down does
  // not count as an edited password.
  connect(m_pPassword, &QLineEdit::textEdited, this, [this] { m_pController->PasswordEdited(); });
  QLabel* pRepeatLabel = Caption("IDS_LOGIN_REPEAT_PASSWORD", 96);
  m_pRepeat = new QLineEdit(this);
  WindowKit::SetControlId(m_pRepeat, kRepeatPassword);
  m_pRepeat->setEchoMode(QLineEdit::Password);
  m_pRepeat->setGeometry(164, nTop + 96, 200, 24);
  pRepeatLabel->setBuddy(m_pRepeat);
  // Lies on the same spot as the repetition field; the two never show together, because
  // m_bOfferAccount shows one and hides the other.
  m_pRemember = new QCheckBox(strRememberCaption, this);
  WindowKit::SetControlId(m_pRemember, 1040);
  m_pRemember->setGeometry(164, nTop + 96, 200, 24);
  auto* pNote = new QLabel(services.Text("IDS_TIP_NO_ACCOUNT_SET_ONE"), this);
  WindowKit::SetControlId(pNote, kAccountNote);
  pNote->setWordWrap(true);
  pNote->setGeometry(30, nTop + 126, 330, 40);

  const struct {
    int32_t nId;
    const char* pszText;
    int nX;
  } aButtons[] = {{1021, "IDS_OK", 55}, {1038, "IDS_LOCK", 159}, {1039, "IDS_CANCEL", 263}};
  // One filter, owned by the dialog, serves the three buttons; it keeps no state of its own.
  auto* pFocusPicture = new CFocusPicture(this);
  for (const auto& button : aButtons) {
    auto* pButton = new WindowKit::CImageButton(this, button.nId);
    // Tab goes from the fields to the buttons; Space or Enter on one clicks it.
    pButton->setFocusPolicy(Qt::StrongFocus);
    pButton->installEventFilter(pFocusPicture);
    pButton->SetBitmaps(OrvaneUi::BmpPath("mouse_1.bmp"), OrvaneUi::BmpPath("mouse_2.bmp"),
                        OrvaneUi::BmpPath("mouse_3.bmp"));
    pButton->SetButtonText(services.Text(button.pszText));
    // The row is centred in the width of 390: buttons of 72 at 55, 159 and 263 leave gaps of 32
    // and end at 335, 55 from the right edge.
    pButton->setGeometry(button.nX, nTop + 172, 72, 23);
    // The handler runs long after the loop and takes its own copy of the id; a reference to the
    // table entry would dangle once the constructor returns.
    const int32_t nId = button.nId;
    connect(pButton, &WindowKit::CImageButton::clicked, this, [this, nId] {
      if (nId == 1021) Ok();
      if (nId == 1038) LockProgram();
      if (nId == 1039) done(0);
    });
  }
  resize(390, nTop + 212);

  // Open comes after the controls exist, since its result fills them and decides their visibility.
  const CLoginController::Opening stOpening = m_pController->Open();
  m_bOfferAccount = !stOpening.bAccountFound;
  m_pUser->setText(QString::fromStdString(stOpening.strUser));
  // The field gets kPlaceholder and not the remembered password; the controller learns through
  // PasswordEdited when the user types over it.
  if (stOpening.bRemember) {
    m_pRemember->setChecked(true);
    m_pPassword->setText(QString::fromLatin1(CLoginController::kPlaceholder));
  }
  m_pRepeat->setVisible(m_bOfferAccount);
  pRepeatLabel->setVisible(m_bOfferAccount);
  pNote->setVisible(m_bOfferAccount);
  m_pRemember->setVisible(!m_bOfferAccount);
  m_pPassword->setFocus();
}

// Return and Enter are handled here and not passed to the base class; every other key is. The
// remember box is a button to Qt too, so it is excluded by name: Enter on it means OK and does not
// toggle it.
void CLoginDlg::keyPressEvent(QKeyEvent* pEvent) {
  if (pEvent->key() != Qt::Key_Return && pEvent->key() != Qt::Key_Enter) {
    CTitleDlg::keyPressEvent(pEvent);
    return;
  }
  // Enter on a button clicks that button; anywhere else it is OK.
  if (auto* pButton = qobject_cast<QAbstractButton*>(focusWidget());
      pButton != nullptr && pButton != m_pRemember) {
    pButton->click();
  } else {
    Ok();
  }
}

// Takes the fields as they are and leaves the checks to the controller. Without a login the dialog
// stays open, so the user can correct the entry and try again.
void CLoginDlg::Ok() {
  std::string strPassword = m_pPassword->text().toStdString();
  std::string strRepeat = m_pRepeat->text().toStdString();
  const CLoginController::Outcome outcome =
      m_bOfferAccount
          ? m_pController->SetAccount(m_pUser->text().toStdString(), strPassword, strRepeat)
          : m_pController->Ok(m_pUser->text().toStdString(), strPassword, m_pRemember->isChecked());
  Wipe(strPassword);
  Wipe(strRepeat);
  if (outcome.result == CLoginController::eResult::eLoggedIn) {
    done(1);
    return;
  }
  if (!outcome.strMessageId.empty()) m_services.Message(this, outcome.strMessageId);
  // The text is selected so that the next typed character replaces the refused password.
  if (outcome.bFocusPassword) {
    m_pPassword->setFocus();
    m_pPassword->selectAll();
  }
}

// Ends with 0 just as Cancel does, so the dialog's result alone does not tell the two apart.
void CLoginDlg::LockProgram() {
  m_pController->LockProgram();
  done(0);
}

}  // namespace OrvaneSetup
