#pragma once

// The camera control module's dialog table: the windows that the main view's tool bar and PTZ
// panel open in the running control (remote configuration and its reload, record control, file
// management, remote playback, local settings, the cruise editor and the lens page). The module
// fills the process's table with it when its first instance starts; a check that drives the
// control's windows fills it the same way, so that it walks the windows users see.

namespace CameraShell {
struct tagCameraDialogs;
}  // namespace CameraShell

namespace CameraModule {

void WireModuleDialogs(CameraShell::tagCameraDialogs& dialogs);

}  // namespace CameraModule
