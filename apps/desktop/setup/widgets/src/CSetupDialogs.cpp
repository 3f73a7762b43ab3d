/*
 * Builds the bundle of services the setup pages work with and opens the login and settings dialogs
 * from it. ServicesOf fills in what comes from the core and the texts; the CSetupDialogs
 * constructor adds the slot, plan, alarm, picture and preview entries. The bundle holds raw
 * pointers, so the core, the texts and this object have to outlive its users. The dialogs live on
 * the stack for one exec, and lock state and login user are passed out through m_stHooks.
 */
#include "CSetupDialogs.h"

#include <QTimer>

#include "CLoginDlg.h"
#include "CMountPoints.h"
#include "CStorageConfigController.h"
#include "CSystemConfigDlg.h"

namespace OrvaneSetup {

SetupServices ServicesOf(Orvane::COrvaneCore& core, const OrvaneUi::CLanguageTexts& texts,
                         KestoPlatform::IFreeSpace& freeSpace) {
  SetupServices services;
  services.pSettings = &core.Settings();
  services.pOperationLog = &core.OperationLog();
  services.pClock = &core.Clock();
  services.pFreeSpace = &freeSpace;
  // The mount points are read at each call, not once here, so later mounts are seen.
  services.fnMounts = [] {
    return CStorageConfigController::WritableMounts(KestoPlatform::CMountPoints::Read());
  };
  services.strConfigFolder = core.DataRoot() + "/config";
  services.pDiskListChanged = &core.Storage().DiskMapChanged();
  services.pTexts = &texts;
  services.pLanguage = &texts.Language();
  return services;
}

CSetupDialogs::CSetupDialogs(Orvane::COrvaneCore& core, const OrvaneUi::CLanguageTexts& texts,
                             OrvaneUi::IDialogFactory& others)
    : m_others(others),
      m_alarms(core.Alarms()),
      m_pictureConfig(core.Slots()),
      m_preview(core.Slots(), core.Player()),
      m_services(ServicesOf(core, texts, m_freeSpace)) {
  // The plan and linkage pages: the window bindings, the plan thread's reload flag, the alarm
  // recording's subscriptions and the devices' picture blocks.
  m_services.pSlots = &core.Slots();
  m_services.pPlanChanged = &core.Plans().PlanChanged();
  // This entry and the next point to members, and the lambdas below capture this, so the object
  // must stay at its address while the bundle is in use.
  m_services.pAlarms = &m_alarms;
  m_services.pPictureConfig = &m_pictureConfig;
  m_services.fnStartPreview = [this](int32_t nWindow, QWidget* pFrame) {
    return m_preview.Start(nWindow, pFrame);
  };
  m_services.fnStopPreview = [this] { m_preview.Stop(); };
}

int32_t CSetupDialogs::UserCheck() {
  CLoginDlg dialog(m_services, *this, m_services.Text("IDS_SYSTEM_USER_CHECK"),
                   m_services.Text("IDS_REMEMBER_PASSWORD"), m_pOwner.data());
  // Any result other than 1, closing the dialog included, counts as a failed check.
  return dialog.exec() == 1 ? 1 : 0;
}

void CSetupDialogs::AskForAccountAtFirstStart() {
  // Posted, so that the dialog stands over the main window once that is shown.
  QTimer::singleShot(0, m_pOwner.data(), [this] {
    CLoginDlg dialog(m_services, *this, m_services.Text("IDS_SYSTEM_USER_CHECK"),
                     m_services.Text("IDS_REMEMBER_PASSWORD"), m_pOwner.data());
    // The dialog has to be built before it can be asked; it is shown only if it offers an account.
    if (dialog.OffersAccount()) dialog.exec();
  });
}

void CSetupDialogs::Unlock() {
  // A hook that is not set makes the call do nothing; Lock and SetLoginUser follow the same rule.
  if (m_stHooks.fnUnlock) m_stHooks.fnUnlock();
}

void CSetupDialogs::Lock() {
  if (m_stHooks.fnLock) m_stHooks.fnLock();
}

void CSetupDialogs::SetLoginUser(const std::string& strText) {
  if (m_stHooks.fnSetLoginUser) m_stHooks.fnSetLoginUser(strText);
}

std::string CSetupDialogs::Text(const std::string& strId) const {
  // Without a text table the result is an empty string.
  return m_services.pTexts != nullptr ? m_services.pTexts->Text(strId) : std::string();
}

void CSetupDialogs::SystemSettings() {
  CSystemConfigDlg dialog(m_services, m_services.Text("IDS_SYSTEM_PARAM"), m_pOwner.data());
  dialog.exec();
}

}  // namespace OrvaneSetup
