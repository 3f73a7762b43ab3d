#ifndef KESTO_CFG_DISPLAY_DEVICES_H
#define KESTO_CFG_DISPLAY_DEVICES_H

/*
 * The display devices block: main command 143 (get) and 144 (set). The whole block
 * (DispDevCfgStruct), or one part whose record then starts at byte 0 of the buffer:
 *   0x1 VGAParaCfgStruct ("VGAParaCfg")   0x2 VOOutCfgStruct ("VOOutCfg")
 * The codes of the resolutions and video formats and the unit of the offsets are the device's.
 * The four Reserved words of each output are carried with the record, not in the XML.
 * Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One VGA output, an entry of the "VGAPara" array. */
typedef struct VGAParaStruct {
  uint32_t Valid;
  int32_t Resolution;
  int32_t ResolutionCap;
  uint32_t DeviceIndex;
  uint32_t Reserved[4];
} VGAParaStruct;
KESTO_API_STATIC_ASSERT(sizeof(VGAParaStruct) == 32, "VGAParaStruct is 32 bytes");

/* One TV output, an entry of the "VOOut" array (the offsets so spelled). */
typedef struct VOOutStruct {
  uint32_t Valid;
  int32_t VideoFormat;
  int32_t Leftffset;
  int32_t Rightffset;
  int32_t Topffset;
  int32_t Bottomffset;
  int32_t ResolutionCap;
  uint32_t DeviceIndex;
  uint32_t Reserved[4];
} VOOutStruct;
KESTO_API_STATIC_ASSERT(sizeof(VOOutStruct) == 48, "VOOutStruct is 48 bytes");
KESTO_API_STATIC_ASSERT(offsetof(VOOutStruct, DeviceIndex) == 28, "DeviceIndex at 28");

typedef struct VGAParaCfgStruct {
  uint32_t Valid;
  int32_t VGACount;
  VGAParaStruct VGAPara[8];
} VGAParaCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(VGAParaCfgStruct) == 264, "VGAParaCfgStruct is 264 bytes");

typedef struct VOOutCfgStruct {
  uint32_t Valid;
  int32_t TVCount;
  VOOutStruct VOOut[8];
} VOOutCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(VOOutCfgStruct) == 392, "VOOutCfgStruct is 392 bytes");

/* The whole block (660 bytes). */
typedef struct DispDevCfgStruct {
  uint32_t Valid;
  VGAParaCfgStruct VGAParaCfg;
  VOOutCfgStruct VOOutCfg;
} DispDevCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(DispDevCfgStruct) == 660, "DispDevCfgStruct is 660 bytes");
KESTO_API_STATIC_ASSERT(offsetof(DispDevCfgStruct, VOOutCfg) == 268, "VOOutCfg at 268");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_DISPLAY_DEVICES_H */
