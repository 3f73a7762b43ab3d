#pragma once

// The account dialog and the two rights dialogs of the user page, over UserPage.h.

#include <QDialog>

#include "UserPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace NvrConfig {

class CUserAddDialog : public QDialog {
  Q_OBJECT

 public:
  // pUser: the account to edit, or null to add one. strLogin: the control's login user name.
  CUserAddDialog(const UserStruct* pUser, const std::string& strLogin, QWidget* pParent = nullptr);
  ~CUserAddDialog() override;
  // OK: the checks; a failure keeps the dialog open with its message.
  void accept() override;
  // After OK: the account as the page sends it.
  const UserStruct& Record() const { return *m_pRecord; }

  QLineEdit* m_pName = nullptr;
  QLineEdit* m_pPassword = nullptr;
  QLineEdit* m_pConfirm = nullptr;
  QLineEdit* m_pEmail = nullptr;
  QComboBox* m_pBinding = nullptr;
  QLineEdit* m_pMac = nullptr;
  QComboBox* m_pEnabled = nullptr;

 private:
  bool m_bAddMode;
  std::unique_ptr<UserStruct> m_pRecord;
};

// The name of the add-user dialog elsewhere in the suite.
using CUserAddDlg = CUserAddDialog;

// The advanced dialog (per channel) or the normal one (all channels at once) on a rights part.
class CUserRightsDialog : public QDialog {
  Q_OBJECT

 public:
  CUserRightsDialog(const UserRightStruct& stRights, bool bAdvanced, bool bDefaultAccount, int32_t nChannels,
                    QWidget* pParent = nullptr);
  void accept() override;
  const UserRightStruct& Rights() const { return m_stRights; }

  QCheckBox* m_apLocal[5] = {};
  QCheckBox* m_apRemote[6] = {};
  QCheckBox* m_apAll[8] = {};
  QCheckBox* m_aapChannels[8][16] = {};  // the advanced dialog only

 private:
  UserRightStruct m_stRights;
  const bool m_bAdvanced;
  const int32_t m_nChannels;
};

// The name of the advanced (per-channel) rights dialog elsewhere in the suite.
using CUserAdvanceDlg = CUserRightsDialog;

// The name of the normal (all channels) rights dialog elsewhere in the suite.
using CUserNormalDlg = CUserRightsDialog;

}  // namespace NvrConfig
