#pragma once

// The user page: the device's accounts, with add, edit, delete and rights, each sent to the
// device at once, and the enable switch flipped by a double click.

#include <string>

#include "CConfigPage.h"

class QPushButton;
class QTreeWidget;

namespace NvrConfig {

class CUserPageWidget : public CConfigPage {
  Q_OBJECT

 public:
  explicit CUserPageWidget(QWidget* pParent = nullptr);
  // Fills the list from copy A of the user block.
  void LoadPage() override;
  // The control's login user name (taken from the frame when the page is in one).
  void SetLoginUserName(std::string strLogin) { m_strLogin = std::move(strLogin); }

  void UpdateButtons();
  void AddUser();
  void EditUser();
  void SetRights();
  void DeleteUser();
  void ToggleEnable();

  QTreeWidget* m_pList = nullptr;
  QPushButton* m_pAdd = nullptr;
  QPushButton* m_pDelete = nullptr;
  QPushButton* m_pEdit = nullptr;
  QPushButton* m_pRights = nullptr;

 private:
  // The slot of the selected row, or -1.
  int32_t SelectedSlot() const;
  void ShowError(const char* pszKey);

  std::string m_strLogin;
};

// The user page elsewhere in the suite.
using CUserPage = CUserPageWidget;

}  // namespace NvrConfig
