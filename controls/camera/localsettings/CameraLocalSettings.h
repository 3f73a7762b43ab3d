#pragma once

// The camera control's local settings: the NVR control's local storage settings dialog (circular
// recording, file length, record roots) without the per-channel sub-stream boxes, since the camera
// chooses its stream in the channel tree. Saving keeps every channel's stored sub-stream byte: the
// settings key is shared with the NVR control, whose live view reads them.

class QWidget;

namespace CameraLocalSettings {

// Runs the dialog modally over the owner: 1 when the user confirmed and the settings were saved.
int ShowCameraLocalSettings(QWidget* pOwner);

}  // namespace CameraLocalSettings
