#include "CLoginSlots.h"

#include <QWidget>

#include "CLoginForm.h"
#include "ControlUtilities.h"
#include "DebugLogMessage.h"
#include "ShellRules.h"

namespace NvrShell {

CLoginSlots::CLoginSlots(QWidget* pWindow, FormFactory fnMakeForm)
    : QObject(pWindow), m_pWindow(pWindow), m_fnMakeForm(std::move(fnMakeForm)) {
  const int32_t iSlot = LoginSlotOf(NvrCommon::GetResourceLanguage());
  m_pCurrent = MakeForm(iSlot < 0 ? 0 : iSlot);
}

CLoginForm* CLoginSlots::MakeForm(int iSlot) {
  CLoginForm* pForm = m_fnMakeForm();
  pForm->SelectLanguage(NvrCommon::GetResourceLanguage());
  connect(pForm, &CLoginForm::LanguageChosen, this, &CLoginSlots::SwitchLanguage);
  m_apForms.at(iSlot) = pForm;
  return pForm;
}

void CLoginSlots::SetDeviceAddress(const QString& strAddress) {
  m_strDeviceAddress = strAddress;
  m_pCurrent->SetDeviceAddress(strAddress);
}

void CLoginSlots::SetConfigAddress(const QString& strAddress) {
  m_strConfigAddress = strAddress;
  m_bConfigAddressSet = true;
  m_pCurrent->QueryDevicePort(strAddress);
}

void CLoginSlots::SwitchLanguage(int iLanguage) {
  const int32_t iSlot = LoginSlotOf(iLanguage);
  if (iSlot < 0) {
    NVR_DEBUG_LOG << "no language " << iLanguage;
    return;
  }
  NvrCommon::SetResourceLanguage(iLanguage);
  tagSavedLoginFields stFields = m_pCurrent->SaveFields();
  m_pCurrent->hide();
  m_pCurrent = m_apForms.at(iSlot) != nullptr ? m_apForms.at(iSlot) : MakeForm(iSlot);
  m_pCurrent->SelectLanguage(NvrCommon::GetResourceLanguage());
  m_pCurrent->SetDeviceAddress(m_strDeviceAddress);
  // A web address the host never set is not asked for. The port query comes before the texts
  // are restored, so that a port the user typed is kept when the web server does not answer.
  if (m_bConfigAddressSet) m_pCurrent->QueryDevicePort(m_strConfigAddress);
  m_pCurrent->RestoreFields(stFields);
  m_pCurrent->setGeometry(m_pWindow->rect());
  m_pCurrent->show();
}

}  // namespace NvrShell
