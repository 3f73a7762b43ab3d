#include "CameraLocalSettings.h"

#include "PlaybackWindows.h"

namespace CameraLocalSettings {

int ShowCameraLocalSettings(QWidget* pOwner) {
  // No channel boxes are shown, so none of the stored sub-stream bytes is rewritten.
  return NvrShell::ShowLocalSettings(pOwner, 0);
}

}  // namespace CameraLocalSettings
