/*
 * Sends the restore command and returns the text key for its outcome.
 */
#include "DeviceSysPage.h"

namespace NvrConfig {

const char* RestoreFactoryDefaults(NCL::ICiu& ciu, int32_t hUser) {
  constexpr uint32_t kRestoreDefaults = 4;
  return ciu.DeviceControl(hUser, kRestoreDefaults) == 0 ? "IDS_DEVICE_SYS_TIP3" : "IDS_OPERFAILED";
}

}  // namespace NvrConfig
