#ifndef KESTO_CFG_DEVICE_SETTINGS_H
#define KESTO_CFG_DEVICE_SETTINGS_H

/*
 * The device settings block: main command 125 (get) and 126 (set), whole block only
 * (DeviceCfgStruct, 1,740 bytes): the device number, the local menu, the time zone, daylight
 * saving time, the video standards and the device name in its two text forms. The codes of the
 * language, formats, time zone and standards are the device's. Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"
#include "CfgPicture.h"
#include "CfgTime.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DVRIDStruct {
  uint32_t Valid;
  int32_t DvrID;
} DVRIDStruct;
KESTO_API_STATIC_ASSERT(sizeof(DVRIDStruct) == 8, "DVRIDStruct is 8 bytes");

/* The XML carries "AutoLockScreenTime", "DateFormat", "MenuLanguage", "TimeFormat". */
typedef struct GUIStruct {
  uint32_t Valid;
  int32_t AutoLockScreenTime;
  int32_t MenuLanguage;
  int32_t DateFormat;
  int32_t TimeFormat;
} GUIStruct;
KESTO_API_STATIC_ASSERT(sizeof(GUIStruct) == 20, "GUIStruct is 20 bytes");

typedef struct TimeZoneStruct {
  uint32_t Valid;
  int32_t TimeZone;
} TimeZoneStruct;
KESTO_API_STATIC_ASSERT(sizeof(TimeZoneStruct) == 8, "TimeZoneStruct is 8 bytes");

/* Daylight saving time; the XML carries "DSTBias" before the two times. */
typedef struct DSTStruct {
  uint32_t Valid;
  int32_t EnableDST;
  TimeStruct StartTime;
  TimeStruct EndTime;
  int32_t DSTBias;
} DSTStruct;
KESTO_API_STATIC_ASSERT(sizeof(DSTStruct) == 60, "DSTStruct is 60 bytes");
KESTO_API_STATIC_ASSERT(offsetof(DSTStruct, EndTime) == 32, "EndTime at 32");
KESTO_API_STATIC_ASSERT(offsetof(DSTStruct, DSTBias) == 56, "DSTBias at 56");

typedef struct StandardStruct {
  uint32_t Valid;
  int32_t VideoInStandard;
  int32_t VideoOutStandard;
} StandardStruct;
KESTO_API_STATIC_ASSERT(sizeof(StandardStruct) == 12, "StandardStruct is 12 bytes");

typedef struct DeviceCfgStruct {
  uint32_t Valid;
  DVRIDStruct DVRID;
  GUIStruct GUI;
  TimeZoneStruct TimeZone;
  DSTStruct DST;
  AliasNameStruct DvrAlias;
  StandardStruct Standard;
  AliasName1Struct DvrAlias_1;
} DeviceCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(DeviceCfgStruct) == 1740, "DeviceCfgStruct is 1740 bytes");
KESTO_API_STATIC_ASSERT(offsetof(DeviceCfgStruct, GUI) == 12, "GUI at 12");
KESTO_API_STATIC_ASSERT(offsetof(DeviceCfgStruct, TimeZone) == 32, "TimeZone at 32");
KESTO_API_STATIC_ASSERT(offsetof(DeviceCfgStruct, DST) == 40, "DST at 40");
KESTO_API_STATIC_ASSERT(offsetof(DeviceCfgStruct, DvrAlias) == 100, "DvrAlias at 100");
KESTO_API_STATIC_ASSERT(offsetof(DeviceCfgStruct, Standard) == 904, "Standard at 904");
KESTO_API_STATIC_ASSERT(offsetof(DeviceCfgStruct, DvrAlias_1) == 916, "DvrAlias_1 at 916");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_DEVICE_SETTINGS_H */
