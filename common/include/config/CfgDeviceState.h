#ifndef KESTO_CFG_DEVICE_STATE_H
#define KESTO_CFG_DEVICE_STATE_H

/*
 * The device state block: main command 129 (get) and 130 (set), whole block only: the live state
 * of 16 channels and the bit rate of 16 VGA outputs, in the device's codes and units. Include
 * ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The XML carries "Motion", "UseAuxVideoStream", "ViLost", "ChildVideoBitrate", "RecordType",
 * "VideoBitrate". Reserved is not exchanged with the device and reads 0 after a get. */
typedef struct ChannelStateStruct {
  uint32_t Valid;
  int32_t VideoBitrate;
  int32_t ChildVideoBitrate;
  int32_t UseAuxVideoStream;
  int32_t RecordType;
  int32_t ViLost;
  int32_t Motion;
  int32_t Reserved[2];
} ChannelStateStruct;
KESTO_API_STATIC_ASSERT(sizeof(ChannelStateStruct) == 36, "ChannelStateStruct is 36 bytes");

typedef struct VGABitrateStruct {
  uint32_t Valid;
  int32_t Bitrate;
} VGABitrateStruct;
KESTO_API_STATIC_ASSERT(sizeof(VGABitrateStruct) == 8, "VGABitrateStruct is 8 bytes");

typedef struct VGABitrateCfgStruct {
  uint32_t Valid;
  VGABitrateStruct VGABitrate[16];
} VGABitrateCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(VGABitrateCfgStruct) == 132, "VGABitrateCfgStruct is 132 bytes");

typedef struct DeviceStateStruct {
  uint32_t Valid;
  ChannelStateStruct ChannelState[16];
  VGABitrateCfgStruct VGABitrateCfg;
} DeviceStateStruct;
KESTO_API_STATIC_ASSERT(sizeof(DeviceStateStruct) == 712, "DeviceStateStruct is 712 bytes");
KESTO_API_STATIC_ASSERT(offsetof(DeviceStateStruct, VGABitrateCfg) == 580, "VGABitrateCfg at 580");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_DEVICE_STATE_H */
