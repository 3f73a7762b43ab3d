#pragma once

// The login and screen-lock dialog (template 141) over CLoginController: user (1025), password
// (1026), remember box (1040), OK (1021), Lock (1038), Cancel (1039). Result 1 after a login, 0
// after Lock or Cancel. Enter is OK (on a button: that button), Tab reaches every field and
// button, Esc cancels. When the settings file holds no account, the dialog says so and asks for
// the user and the new password twice instead (OK then sets the account and logs in).

#include <QPointer>
#include <memory>

#include "CLoginController.h"
#include "CTitleDlg.h"
#include "SetupServices.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace OrvaneSetup {

class CLoginDlg : public OrvaneUi::CTitleDlg {
 public:
  static constexpr int32_t kTemplateId = 141;
  static constexpr int32_t kRepeatPassword = 1201;  // the account offer's repetition field
  static constexpr int32_t kAccountNote = 1202;     // the account offer's text
  CLoginDlg(const SetupServices& services, ILoginShell& shell, const QString& strTitle,
            const QString& strRememberCaption, QWidget* pParent = nullptr);

  bool OffersAccount() const { return m_bOfferAccount; }
  void Ok();
  void LockProgram();

 protected:
  void keyPressEvent(QKeyEvent* pEvent) override;

 private:
  const SetupServices& m_services;
  std::unique_ptr<CLoginController> m_pController;
  QLineEdit* m_pUser;
  QLineEdit* m_pPassword;
  QLineEdit* m_pRepeat;
  QCheckBox* m_pRemember;
  bool m_bOfferAccount = false;
};

// The name of the login and screen-lock dialog elsewhere in the suite.
using CLogin = CLoginDlg;

}  // namespace OrvaneSetup
