#pragma once

// The login forms of a control window and the language switch between them. The form of
// language 0 and the form shared by languages 1 and 2 are made when first needed and then kept;
// a switch carries the typed user name, password and port from the shown form to the other one
// and hands it the device and web addresses the host set. Both controls' windows use it.

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QWidget;

namespace NvrShell {

class CLoginForm;

class CLoginSlots : public QObject {
  Q_OBJECT
 public:
  // Makes a login form as a child of the window, with the edition's options and its LoggedIn
  // signal connected.
  using FormFactory = std::function<CLoginForm*()>;

  // Makes the form of the current resource language.
  CLoginSlots(QWidget* pWindow, FormFactory fnMakeForm);

  CLoginForm* Current() const { return m_pCurrent; }
  CLoginForm* Slot(int iSlot) const { return m_apForms.at(iSlot); }

  // The addresses are handed to the current form now and to a form shown by a later switch.
  void SetDeviceAddress(const QString& strAddress);
  void SetConfigAddress(const QString& strAddress);

 public slots:
  // The resource language becomes iLanguage (0..2; another index changes nothing), and the form
  // of its slot replaces the shown one with the shown one's field texts.
  void SwitchLanguage(int iLanguage);

 private:
  CLoginForm* MakeForm(int iSlot);

  QWidget* m_pWindow;
  FormFactory m_fnMakeForm;
  std::array<CLoginForm*, 2> m_apForms{};
  CLoginForm* m_pCurrent = nullptr;
  QString m_strDeviceAddress;
  QString m_strConfigAddress;
  bool m_bConfigAddressSet = false;
};

}  // namespace NvrShell
