#ifndef KESTO_CFG_DEVICE_CUSTOM_H
#define KESTO_CFG_DEVICE_CUSTOM_H

/*
 * The device function switches block ("DeviceCustom"): main command 133 (get) and 134 (set),
 * whole block only (112 bytes): one work mode per device function and the codec resource
 * distribution. The values are the device's. The record grew by "PTZ" and "Wizard" at its end: a
 * caller with the older 96-byte record gives that length, and neither a get nor a set touches a
 * byte past it. Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"
#include "CfgCompress.h"
#include "CfgShared.h"

#ifdef __cplusplus
extern "C" {
#endif

/* "Maintenacce" so spelled on the wire. */
typedef struct DeviceCustomStruct {
  uint32_t Valid;
  WorkModeStruct User;
  WorkModeStruct Alarm;
  WorkModeStruct Pic;
  WorkModeStruct Email;
  WorkModeStruct Record;
  WorkModeStruct CMS;
  WorkModeStruct AMS;
  WorkModeStruct NTP;
  WorkModeStruct Storage;
  WorkModeStruct Maintenacce;
  VdResModeStruct VdResMode;
  WorkModeStruct PTZ;
  WorkModeStruct Wizard;
} DeviceCustomStruct;
KESTO_API_STATIC_ASSERT(sizeof(DeviceCustomStruct) == 112, "DeviceCustomStruct is 112 bytes");
KESTO_API_STATIC_ASSERT(offsetof(DeviceCustomStruct, VdResMode) == 84, "VdResMode at 84");
KESTO_API_STATIC_ASSERT(offsetof(DeviceCustomStruct, PTZ) == 96, "PTZ at 96");
KESTO_API_STATIC_ASSERT(offsetof(DeviceCustomStruct, Wizard) == 104, "Wizard at 104");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_DEVICE_CUSTOM_H */
