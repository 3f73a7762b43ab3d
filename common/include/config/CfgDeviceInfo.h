#ifndef KESTO_CFG_DEVICE_INFO_H
#define KESTO_CFG_DEVICE_INFO_H

/*
 * The device information block: main command 123 (get) and 124 (set), whole block only: the
 * board type, model name, serial number, version texts and the number of each kind of channel.
 * Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The XML reads the channel counts first, in another order. "SpotOutChannles" so spelled. */
typedef struct DeviceInfoStruct {
  uint32_t Valid;
  uint32_t BoardType;
  char TypeName[32];
  uint32_t SerialNum;
  char HardwareVersion[32];
  char SoftwareVersion[32];
  char DspVersion[32];
  uint8_t VideoInChannels;
  uint8_t AudioInChannels;
  uint8_t AlarmInChannels;
  uint8_t AlarmOutChannels;
  uint8_t VGAChannels;
  uint8_t SpotOutChannles;
  uint8_t VoiceInChannels;
  uint8_t Padding;
} DeviceInfoStruct;
KESTO_API_STATIC_ASSERT(sizeof(DeviceInfoStruct) == 148, "DeviceInfoStruct is 148 bytes");
KESTO_API_STATIC_ASSERT(offsetof(DeviceInfoStruct, SerialNum) == 40, "SerialNum at 40");
KESTO_API_STATIC_ASSERT(offsetof(DeviceInfoStruct, DspVersion) == 108, "DspVersion at 108");
KESTO_API_STATIC_ASSERT(offsetof(DeviceInfoStruct, VideoInChannels) == 140,
                        "VideoInChannels at 140");
KESTO_API_STATIC_ASSERT(offsetof(DeviceInfoStruct, VoiceInChannels) == 146,
                        "VoiceInChannels at 146");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_DEVICE_INFO_H */
