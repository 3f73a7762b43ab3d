#pragma once

// The address dialog of a WS-Discovery search (dialog resource 101): "IP选择", a line of text, a
// drop-down list of the local addresses (control 1002, the first selected) and an OK button
// (control 1). OK and the close box both choose the selected address. 175 x 97 dialog units in the
// dialog's font.

#include <QDialog>
#include <string>
#include <vector>

#include "IAddressChoice.h"

class QComboBox;

namespace Application {

class CAddressChoiceDialog final : public QDialog {
 public:
  static constexpr int kResourceId = 101;
  static constexpr int kAddressListId = 1002;
  static constexpr int kOkButtonId = 1;

  explicit CAddressChoiceDialog(const std::vector<std::string>& vecAddresses,
                                QWidget* pParent = nullptr);
  int SelectedIndex() const;

 protected:
  // The close box chooses as OK does.
  void reject() override { accept(); }

 private:
  QComboBox* m_pAddresses = nullptr;
};

// The library's address choice: the dialog, modal and without an owner, on the UI thread of a Qt
// application; no address (-1, logged) when the process has no UI thread to show it on.
class CQtAddressChoice final : public IAddressChoice {
 public:
  int Choose(const std::vector<std::string>& vecAddresses) override;
};

}  // namespace Application
