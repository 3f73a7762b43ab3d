#pragma once

// The dialogs the camera control's tool bar and PTZ panel open, reached through one table so that
// each can be wired to its own window as it is built: remote configuration (1000), file
// management (1002), remote playback (3000), local settings (1010; also the live cells' storage
// folder question), record control (7118), the cruise editor and the lens page. Until then each
// entry is a placeholder frame with the device's name and address.

#include <QString>

#include <functional>

class QWidget;

namespace NCL {
class DVSADevice;
class Ptz;
}  // namespace NCL

namespace CameraShell {

struct tagCameraDialogs {
  using DeviceDialog = std::function<int(NCL::DVSADevice& device, QWidget* pOwner)>;
  DeviceDialog fnConfiguration;
  // After a reconnect: the configuration dialog open over the view (if any) reads the camera's
  // blocks again.
  DeviceDialog fnReloadConfiguration;
  DeviceDialog fnFileManagement;
  DeviceDialog fnRemotePlayback;
  DeviceDialog fnLocalSettings;
  DeviceDialog fnRecordControl;
  std::function<void(NCL::Ptz& ptz, int32_t nCruise, QWidget* pOwner)> fnCruiseEditor;
  // The lens page of positioning cameras, created in the side tab.
  std::function<QWidget*(NCL::DVSADevice& device, QWidget* pParent)> fnLensPage;
};

// The process's table; entries left empty run the placeholder.
tagCameraDialogs& CameraDialogs();

// The placeholder: a modal frame titled by the key's text with the device's name and address
// (1 after it closed). Its object name is the key, so tests and screenshots find it.
int RunPlaceholderDialog(const char* pszTitleKey, const char* pszDefault, NCL::DVSADevice& device, QWidget* pOwner);

}  // namespace CameraShell
