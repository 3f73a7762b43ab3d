// The camera control module: class NetClientCtl (the camera edition's class id) for the
// component layer and ShowDialog for the desktop program.
//
// Module start and stop are explicit: the first control instance (or ShowDialog) sets up the
// logging and starts the client interface unit; a unit that was running already (start result
// 13) counts as started and is left running for its owner. The last instance logs out what is
// left, frees the player's drawing resources, stops the unit when it started it and clears the
// temp folder. Nothing of that runs in a static destructor.

#include <string.h>

#include <QApplication>
#include <QMessageBox>

#include <string>

#include "CCameraCtlWindow.h"
#include "CCameraConfigDlg.h"
#include "CCameraDevice.h"
#include "CControlLogger.h"
#include "CLoginForm.h"
#include "CameraDialogs.h"
#include "CameraModuleDialogs.h"
#include "ComponentTable.h"
#include "NetClientCtlComponent.h"
#include "ControlUtilities.h"
#include "DVSADevice.h"
#include "DebugLogMessage.h"
#include "DeviceManager.h"
#include "ICiu.h"
#include "Kesto_MP4Play.h"
#include "NclLibrary.h"
#include "ShellRules.h"
#include "ShellTexts.h"

namespace {

constexpr Component::tagClassId kQuillonClassId =
    Component::ClassIdFromText("{1B2DFD77-9849-47cc-93D0-A06BA50C6B9C}");
// The unit's answer when it runs already (the host started it).
constexpr int32_t kAlreadyStarted = 13;

int g_nInstances = 0;            // UI thread
bool g_bStartedTheUnit = false;  // the first instance started the client interface unit

// Starts the unit; true when it runs afterwards, bStarted when this call started it.
bool StartUnit(bool& bStarted) {
  const int32_t nResult = NCL::Ciu().StartUp();
  bStarted = nResult == 0;
  return nResult == 0 || nResult == kAlreadyStarted;
}

void ModuleStart() {
  if (g_nInstances < 0) g_nInstances = 0;
  if (g_nInstances++ != 0) return;
  NvrCommon::SetUpDebugLogging();
  CameraModule::WireModuleDialogs(CameraShell::CameraDialogs());
  NvrShell::DeviceManager::Instance().SetDeviceFactory(CameraCore::MakeCameraDevice);
  if (!StartUnit(g_bStartedTheUnit)) {
    NVR_DEBUG_LOG << "the client interface unit did not start";
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
      QMessageBox::critical(nullptr, NvrShell::ShellText("IDS_PROMPT", "Prompt"),
                            NvrShell::ShellText("IDS_LOAD_MODULE_ERROR", "The client library could not be started."));
    }
  }
  NVR_DEBUG_LOG << "\r\ninit finish";
}

void ModuleStop() {
  if (--g_nInstances > 0) return;
  g_nInstances = 0;
  NvrShell::DeviceManager::Instance().LogoutAll();
  MP4Play_RealeseDDraw();
  if (g_bStartedTheUnit) NCL::CleanUp();
  g_bStartedTheUnit = false;
  // Regular files of the temp folder only; links are not followed.
  NvrCommon::DeleteTempJpegs();
}

class CNetClientCtl : public NvrShell::TNetClientCtl<CameraShell::CCameraCtlWindow> {
 public:
  ~CNetClientCtl() override { Shutdown(); }
  const Component::tagClassInfo& ClassInfo() const override;

 protected:
  void ModuleStart() override { ::ModuleStart(); }
  void ModuleStop() override { ::ModuleStop(); }
  std::string VersionText() const override { return std::string(QUILLON_VERSION) + ".0"; }
};

constexpr Component::tagMemberInfo kMembers[] = {
    Component::Method<&CNetClientCtl::SetDevice>(1, "SetDevice"),
    Component::Method<&CNetClientCtl::Logout>(2, "Logout"),
    Component::Method<&CNetClientCtl::SetURL>(3, "SetURL"),
    Component::PropertyGet<&CNetClientCtl::GetVersion>(4, "Version"),
};

constexpr Component::tagClassInfo kClasses[] = {
    {kQuillonClassId, "NetClientCtl", "Brindle.NetClientCtl.1", "Brindle.NetClientCtl", "Orbisa Client Control",
     true, &Component::Create<CNetClientCtl>, kMembers, std::size(kMembers)},
};

constexpr Component::tagClassTable kTable = {Component::kClassTableVersion, kClasses, std::size(kClasses)};

const Component::tagClassInfo& CNetClientCtl::ClassInfo() const { return kClasses[0]; }

}  // namespace

KESTO_COMPONENT_CLASS_TABLE(kTable)

// The desktop program's entry: logs in to the camera, runs its remote configuration dialog
// modally and logs out. A refused login shows the error and opens no dialog. A unit that ran
// before the call (result 13) keeps running; one this call started is stopped again. Always 0.
extern "C" __attribute__((visibility("default"))) int ShowDialog(const char* pszAddress, const char* pszUser,
                                                                 const char* pszPassword, int nPort) {
  NvrCommon::SetUpDebugLogging();
  bool bStarted = false;
  StartUnit(bStarted);
  {
    CameraCore::CCameraDevice device(pszAddress != nullptr ? pszAddress : "");
    std::string strPassword = pszPassword != nullptr ? pszPassword : "";
    const int32_t nResult = device.Login(pszUser != nullptr ? pszUser : "", strPassword, nPort);
    explicit_bzero(strPassword.data(), strPassword.size());
    const bool bGui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (nResult != 0) {
      NVR_DEBUG_LOG << "ShowDialog: login to " << device.GetAddress() << " failed with " << nResult;
      const QString strText = NvrShell::LanguageText("IDS_LOGINFAILED") +
                              NvrShell::LanguageText(NvrShell::LoginErrorKey(nResult));
      if (bGui && !strText.isEmpty()) QMessageBox::warning(nullptr, NvrShell::ShellText("IDS_PROMPT", "Prompt"), strText);
    } else {
      if (bGui) {
        CameraConfig::OpenCameraConfigDialog(device, &CameraCore::DeviceHasStorage, QApplication::activeWindow(), true);
      }
      device.Logout();
    }
  }
  MP4Play_RealeseDDraw();
  if (bStarted) NCL::CleanUp();
  return 0;
}
