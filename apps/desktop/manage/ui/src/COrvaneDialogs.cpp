/*
 * Opens the management dialogs modally over the application and lends them one set of services,
 * built from the core, the device adapter and a small shell object. That shell object passes
 * overlay, tip and item text requests on to the main window and drops them while no main window is
 * set. Each opener blocks in exec() until its dialog closes; the device manager and quick add then
 * also end the standing tip.
 */
#include "COrvaneDialogs.h"

#include "CDeviceManageDlg.h"
#include "CDiscoveryHub.h"
#include "CLogQueryDlg.h"
#include "COrvaneDlg.h"
#include "CQuickAddDlg.h"
#include "DeviceStatusDialogs.h"
#include "ShellLanguage.h"
#include "ShellPaths.h"

namespace OrvaneUi {

void CShellManageShell::ResetWindowOverlays(int32_t nWindow) {
  if (m_pMainWindow != nullptr) m_pMainWindow->SetWindowHasDevice(nWindow, m_core.Slots().Get(nWindow).HasDevice());
}

void CShellManageShell::SetItemTipText(int32_t nWindow, const std::string& strText) {
  if (m_pMainWindow != nullptr) m_pMainWindow->Grid()->SetItemTipText(nWindow, QString::fromStdString(strText));
}

void CShellManageShell::ShowTip(const std::string& strTextId) {
  if (m_pMainWindow != nullptr) m_pMainWindow->ShowStandingTip(m_texts.Text(strTextId));
}

void CShellManageShell::TipDone() {
  if (m_pMainWindow != nullptr) m_pMainWindow->EndStandingTip();
}

// A null pAdapter selects the member m_brevan as the adapter.
COrvaneDialogs::COrvaneDialogs(Orvane::COrvaneCore& core, const ITextSource& texts, IDialogFactory& others,
                               Orvane::IDeviceAdapter* pAdapter)
    : m_core(core),
      m_others(others),
      m_adapter(pAdapter != nullptr ? *pAdapter : m_brevan),
      m_shell(core, texts) {}

COrvaneDialogs::~COrvaneDialogs() {
  // Upgrade dialogs still open end with the program: their uploads are closed.
  CDeviceUpdateDlg::CloseAll();
  // m_pServices exists only once Services() has run, so the hub is detached only if some dialog
  // asked for the services.
  if (m_pServices) Orvane::CDiscoveryHub::Instance().Attach(nullptr);
}

void COrvaneDialogs::SetMainWindow(COrvaneDlg* pMainWindow) {
  m_pMainWindow = pMainWindow;
  m_shell.SetMainWindow(pMainWindow);
}

Orvane::ManageServices& COrvaneDialogs::Services() {
  // Built on first use and then reused, so later dialogs work with the same object.
  if (!m_pServices) m_pServices = std::make_unique<Orvane::ManageServices>(Orvane::ManageServices::Of(m_core, m_adapter, m_shell));
  return *m_pServices;
}

void COrvaneDialogs::DeviceManager() {
  CDeviceManageDlg::Options stOptions;
  stOptions.fnStartManualRecord = [this](int32_t nWindow) {
    return m_core.Recording().StartWindowRecord(nWindow, Orvane::eRecordManual);
  };
  CDeviceManageDlg dialog(Services(), stOptions, m_pMainWindow);
  dialog.exec();
  // A tip of the dialog does not outlast it.
  m_shell.TipDone();
}

void COrvaneDialogs::LogQuery() {
  Orvane::ManageServices& services = Services();
  CLogQueryDlg::Options stOptions;
  stOptions.stDialogTexts = Orvane::CLanguageRes(ProgramFolder()).GetDialogTexts("Orvane", "IDD_LOG_QUERY_DLG");
  CLogQueryDlg dialog({&m_core.OperationLog(), &m_core.DeviceLog(), &m_core.FaultLog()},
                      [&services](const std::string& strId) { return services.TextOf(strId); }, m_core.Clock(),
                      std::move(stOptions), m_pMainWindow);
  MarkLanguageDialog(&dialog, "IDD_LOG_QUERY_DLG");
  dialog.exec();
}

void COrvaneDialogs::QuickAdd(int32_t nWindow) {
  // The empty function makes the address dialog nested in quick add run through its own exec().
  CQuickAddDlg dialog(Services(), nWindow, {}, nullptr);
  dialog.exec();
  m_shell.TipDone();
}

}  // namespace OrvaneUi
