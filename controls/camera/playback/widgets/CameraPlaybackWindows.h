#pragma once

// The camera tool bar's file management (1002) and remote playback (3000) windows: one of each
// per owner, modeless, created at the first press and shown again at later ones. Each window
// takes message 1170 of the talk button as its invokable OnTalkStateChanged(int). A window shown
// over the camera main view is put on its tool bar's Tab hook and tells the view (1154).

#include <cstdint>

class QWidget;

namespace NCL {
class DVSADevice;
}

namespace CameraShell {
struct tagCameraDialogs;
}

namespace CameraPlayback {

// The table's file management and remote playback entries: the two windows below.
void WirePlaybackWindows(CameraShell::tagCameraDialogs& dialogs);

// 1 when the window is shown.
int OpenCameraFileManagement(NCL::DVSADevice& device, QWidget* pOwner);
// 0 without right 6 on any channel ("IDS_NORIGHT" shown), else 1.
int OpenCameraRemotePlayback(NCL::DVSADevice& device, QWidget* pOwner);

}  // namespace CameraPlayback
