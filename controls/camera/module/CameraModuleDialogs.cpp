// The camera control module's dialog table (see CameraModuleDialogs.h).

#include "CameraModuleDialogs.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <string>

#include "CCameraConfigDlg.h"
#include "CCameraDevice.h"
#include "CCameraMainView.h"
#include "CPtzCruiseDlg.h"
#include "CRecordControlDlg.h"
#include "CameraDialogs.h"
#include "CameraLensDialogs.h"
#include "CameraPlaybackWindows.h"
#include "DVSADevice.h"

namespace CameraModule {

namespace {

// The dialog's messages 1151 and 1156 reach the main view it was opened over as posted calls,
// with the name its save sent (the stored block of the dialog's mirror).
void PostNamesToMainView(CameraConfig::CCameraConfigDlg& dialog, QWidget* pOwner) {
  QPointer<CameraShell::CCameraMainView> pView = qobject_cast<CameraShell::CCameraMainView*>(pOwner);
  dialog.SetMainViewPoster([pView, pDialog = &dialog](uint32_t dwMessage, uintptr_t wParam) {
    if (!pView) return;
    if (dwMessage == CameraConfig::kMsgDeviceNameChanged) {
      std::string strName = CameraConfig::DeviceNameOf(pDialog->Mirror());
      QMetaObject::invokeMethod(
          pView, [pView, strName] { if (pView) pView->OnDeviceNameChanged(strName); }, Qt::QueuedConnection);
    } else if (dwMessage == CameraConfig::kMsgChannelTitleChanged) {
      const auto nChannel = static_cast<int32_t>(wParam);
      std::string strName = CameraConfig::ChannelTitleOf(pDialog->Mirror(), nChannel);
      QMetaObject::invokeMethod(
          pView, [pView, nChannel, strName] { if (pView) pView->OnChannelNameChanged(nChannel, strName); },
          Qt::QueuedConnection);
    }
  });
}

}  // namespace

void WireModuleDialogs(CameraShell::tagCameraDialogs& dialogs) {
  // The PTZ panel's cruise-edit button runs the cruise editor modally.
  CameraCruise::WireCruiseEditor(dialogs);
  // The tool bar's remote configuration: one dialog beside the main view, reopened while it is
  // there (modeless; it deletes itself when closed).
  dialogs.fnConfiguration = [](NCL::DVSADevice& device, QWidget* pOwner) {
    CameraConfig::ShowToolBarConfigDialog(
        CameraConfig::CCiuConfigLink::Real(), CameraConfig::CameraDeviceOf(device, &CameraCore::DeviceHasStorage),
        pOwner, [pOwner](CameraConfig::CCameraConfigDlg& dialog) { PostNamesToMainView(dialog, pOwner); });
    return 1;
  };
  dialogs.fnReloadConfiguration = [](NCL::DVSADevice& device, QWidget* pOwner) {
    return CameraConfig::ReloadToolBarConfigDialog(
               CameraConfig::CameraDeviceOf(device, &CameraCore::DeviceHasStorage), pOwner)
               ? 1
               : 0;
  };
  // The record control follows the configuration dialog's mirror while it is open on the same
  // login, so that dialog's save does not send the old record state back.
  dialogs.fnRecordControl = [](NCL::DVSADevice& device, QWidget* pOwner) {
    QPointer<QWidget> pGuard = pOwner;
    CameraConfig::OpenRecordControlDialog(
        CameraConfig::CCiuConfigLink::Real(), device.GetHandle(),
        [pGuard]() -> CameraConfig::CCameraMirror* {
          auto* pDialog = pGuard ? pGuard->findChild<CameraConfig::CCameraConfigDlg*>(QString(), Qt::FindDirectChildrenOnly)
                                 : nullptr;
          return pDialog != nullptr ? &pDialog->Mirror() : nullptr;
        },
        pOwner);
    return 1;
  };
  CameraPlayback::WirePlaybackWindows(dialogs);
  CameraLens::WireLensAndLocalSettings(dialogs);
}

}  // namespace CameraModule
