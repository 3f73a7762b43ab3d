#include "CameraLensDialogs.h"

#include "CCameraDevice.h"
#include "CPtzElcPage.h"
#include "CameraDialogs.h"
#include "CameraLocalSettings.h"

namespace CameraLens {

void WireLensAndLocalSettings(CameraShell::tagCameraDialogs& dialogs) {
  dialogs.fnLensPage = [](NCL::DVSADevice& device, QWidget* pParent) -> QWidget* {
    // The page's rules key on the camera's model (word 1 of its device information).
    const auto* pCamera = dynamic_cast<const CameraCore::CCameraDevice*>(&device);
    return MakeLensPage(pCamera != nullptr ? pCamera->GetModel() : 0, pParent);
  };
  dialogs.fnLocalSettings = [](NCL::DVSADevice&, QWidget* pOwner) {
    return CameraLocalSettings::ShowCameraLocalSettings(pOwner);
  };
}

}  // namespace CameraLens
