// The NVR control module: class NetClientCtl for the component layer (the control's window in a
// host such as controlhost or a page harness) and ShowDialog for the desktop program.
//
// Module start and stop are explicit: the first control instance (or ShowDialog) sets up the
// logging and starts the client interface unit; the last instance logs out what is left, stops
// the unit (when it started it) and clears the temp folder. Nothing of that runs in a static
// destructor, which would come after the unit is gone.

#include <string.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <string>

#include "CControlLogger.h"
#include "CLoginForm.h"
#include "CNetClientCtlWindow.h"
#include "ComponentTable.h"
#include "ConfigurationDialog.h"
#include "NetClientCtlComponent.h"
#include "ControlUtilities.h"
#include "DVSADevice.h"
#include "DebugLogMessage.h"
#include "DeviceManager.h"
#include "NclLibrary.h"
#include "ShellRules.h"
#include "ShellTexts.h"

namespace {

constexpr Component::tagClassId kNetClientCtlClassId =
    Component::ClassIdFromText("{80D47BDF-C30F-4ef3-A95A-B2343308EBA9}");

int g_nInstances = 0;           // UI thread
bool g_bStartedTheUnit = false;  // the first instance started the client interface unit

void ModuleStart() {
  if (g_nInstances < 0) g_nInstances = 0;
  if (g_nInstances++ == 0) {
    NvrCommon::SetUpDebugLogging();
    if (!NvrShell::LoadLanguage()) {
      NVR_DEBUG_LOG << "the language file could not be read";
    }
    g_bStartedTheUnit = NCL::StartUp();
    NVR_DEBUG_LOG << "\r\ninit finish";
  }
}

void ModuleStop() {
  if (--g_nInstances > 0) return;
  g_nInstances = 0;
  NvrShell::DeviceManager::Instance().LogoutAll();
  // The configuration copies hold the devices' passwords: wiped when the module stops.
  NvrShell::ForgetConfiguration();
  if (g_bStartedTheUnit) NCL::CleanUp();
  g_bStartedTheUnit = false;
  // Regular files of the temp folder only; links are not followed.
  NvrCommon::DeleteTempJpegs();
}

class CNetClientCtl : public NvrShell::TNetClientCtl<NvrShell::CNetClientCtlWindow> {
 public:
  ~CNetClientCtl() override { Shutdown(); }
  const Component::tagClassInfo& ClassInfo() const override;

 protected:
  void ModuleStart() override { ::ModuleStart(); }
  void ModuleStop() override { ::ModuleStop(); }
  std::string VersionText() const override { return std::string(TARSEL_VERSION) + ".0"; }
};

constexpr Component::tagMemberInfo kMembers[] = {
    Component::Method<&CNetClientCtl::SetDevice>(1, "SetDevice"),
    Component::Method<&CNetClientCtl::Logout>(2, "Logout"),
    Component::Method<&CNetClientCtl::SetURL>(3, "SetURL"),
    Component::PropertyGet<&CNetClientCtl::GetVersion>(4, "Version"),
};

constexpr Component::tagClassInfo kClasses[] = {
    {kNetClientCtlClassId, "NetClientCtl", "Brindle.NetClientCtl.1", "Brindle.NetClientCtl",
     "NVR Client Control", true, &Component::Create<CNetClientCtl>, kMembers, std::size(kMembers)},
};

constexpr Component::tagClassTable kTable = {Component::kClassTableVersion, kClasses, std::size(kClasses)};

const Component::tagClassInfo& CNetClientCtl::ClassInfo() const { return kClasses[0]; }

}  // namespace

KESTO_COMPONENT_CLASS_TABLE(kTable)

// The desktop program's entry: logs in to the device, runs its configuration dialog modally and
// logs out. A refused login shows the error and opens no dialog. A client interface unit that
// ran before the call keeps running; one this call started is stopped again. Always 0.
extern "C" __attribute__((visibility("default"))) int ShowDialog(const char* pszAddress, const char* pszUser,
                                                                 const char* pszPassword, int nPort) {
  NvrCommon::SetUpDebugLogging();
  // The dialog's texts come from the language file of the session's language.
  if (!NvrShell::LoadLanguage()) {
    NVR_DEBUG_LOG << "ShowDialog: the language file could not be read";
  }
  const bool bStarted = NCL::StartUp();
  {
    NCL::DVSADevice device(pszAddress != nullptr ? pszAddress : "");
    std::string strPassword = pszPassword != nullptr ? pszPassword : "";
    const int32_t nResult = device.Login(pszUser != nullptr ? pszUser : "", strPassword, nPort);
    explicit_bzero(strPassword.data(), strPassword.size());
    if (nResult != 0) {
      const QString strText = NvrShell::LanguageText("IDS_LOGINFAILED") +
                              NvrShell::LanguageText(NvrShell::LoginErrorKey(nResult));
      NVR_DEBUG_LOG << "ShowDialog: login to " << device.GetAddress() << " failed with " << nResult;
      if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr && !strText.isEmpty()) {
        QMessageBox::warning(nullptr, NvrShell::ShellText("IDS_PROMPT", "Prompt"), strText);
      }
    } else {
      if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        NvrShell::RunConfigurationDialog(device, QApplication::activeWindow());
      }
      device.Logout();
      NvrShell::ForgetConfiguration();
    }
  }
  if (bStarted) NCL::CleanUp();
  return 0;
}
