#pragma once

// Wires the camera control's dialog table: the side tab's lens page (positioning cameras) and the
// tool bar's local settings.

namespace CameraShell {
struct tagCameraDialogs;
}

namespace CameraLens {

void WireLensAndLocalSettings(CameraShell::tagCameraDialogs& dialogs);

}  // namespace CameraLens
