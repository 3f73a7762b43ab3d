#ifndef KESTO_CFG_DECODER_H
#define KESTO_CFG_DECODER_H

/*
 * The decoder and PTZ extension block: main command 115 (get) and 116 (set). Its assist value is
 * a part number, not a bit mask; every part's record starts at byte 0 of the buffer:
 *   0xFFFFFFFF DecoderCfgStruct      the whole block
 *   1 PtzElcStruct                   camera-module and temperature settings
 *   2 PtzReplenishStruct             supplementary functions
 *   3 PtzShieldStruct                privacy shields (a part only, not in the whole block)
 *   4 PtzRegionStruct                region (a part only)
 *   5 PTZCoodinateStruct             PTZ position
 * Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"
#include "CfgPTZCoordinate.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The serial line of a PTZ decoder. */
typedef struct SerialStruct {
  uint32_t Valid;
  int32_t BaudRate;
  int32_t DataBit;
  int32_t StopBit;
  int32_t Parity;
  int32_t Flowcontrol;
  int32_t nDecoderAddress;
  int32_t ComType;
} SerialStruct;
KESTO_API_STATIC_ASSERT(sizeof(SerialStruct) == 32, "SerialStruct is 32 bytes");

typedef struct PTZActionStruct {
  uint32_t Valid;
  int32_t Useable;
  int32_t Cycle;
  int32_t Action;
  int32_t Index;
} PTZActionStruct;
KESTO_API_STATIC_ASSERT(sizeof(PTZActionStruct) == 20, "PTZActionStruct is 20 bytes");

/* One channel's decoder. PTZAction is kept in the record only: the device is not sent it and
 * does not report it. */
typedef struct DecoderChannelStruct {
  uint32_t Valid;
  char PTZName[48];
  SerialStruct Serial;
  PTZActionStruct PTZAction;
} DecoderChannelStruct;
KESTO_API_STATIC_ASSERT(sizeof(DecoderChannelStruct) == 104, "DecoderChannelStruct is 104 bytes");
KESTO_API_STATIC_ASSERT(offsetof(DecoderChannelStruct, Serial) == 52, "Serial at 52");
KESTO_API_STATIC_ASSERT(offsetof(DecoderChannelStruct, PTZAction) == 84, "PTZAction at 84");

typedef struct PTZActionCfgStruct {
  uint32_t Valid;
  PTZActionStruct PTZAction[16];
} PTZActionCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(PTZActionCfgStruct) == 324, "PTZActionCfgStruct is 324 bytes");

/* The camera module's settings. */
typedef struct PtzElcSonyStruct {
  uint32_t Valid;
  int32_t DigitZoom;
  int32_t LowLum;
  int32_t BackLight;
  int32_t AutoShutter;
  int32_t WhiteBalance;
  int32_t RedGain;
  int32_t BlueGain;
  int32_t Acutance;
  int32_t ExpMode;
  int32_t ShutterSpeed;
  int32_t IrisSpeed;
  int32_t WideDyn;
  int32_t Filter3D;
  int32_t Mirror;
  int32_t Reverse;
  int32_t InputFrequency;
  int32_t LongRestrict;
  int32_t NorthSet;
  int32_t FocusMode;
} PtzElcSonyStruct;
KESTO_API_STATIC_ASSERT(sizeof(PtzElcSonyStruct) == 80, "PtzElcSonyStruct is 80 bytes");
KESTO_API_STATIC_ASSERT(offsetof(PtzElcSonyStruct, FocusMode) == 76, "FocusMode at 76");

typedef struct PtzElcChannelStruct {
  uint32_t Valid;
  PtzElcSonyStruct PtzElcSony;
} PtzElcChannelStruct;
KESTO_API_STATIC_ASSERT(sizeof(PtzElcChannelStruct) == 84, "PtzElcChannelStruct is 84 bytes");

typedef struct PtzTemperatureDeviceStruct {
  uint32_t Valid;
  int32_t WorkMode;
  int32_t ManualSwitch;
  int32_t OpenThreshold;
  int32_t CloseThreshold;
} PtzTemperatureDeviceStruct;
KESTO_API_STATIC_ASSERT(sizeof(PtzTemperatureDeviceStruct) == 20,
                        "PtzTemperatureDeviceStruct is 20 bytes");

/* Device k of a temperature element is in slot k. */
typedef struct PtzElcTemperatureStruct {
  uint32_t Valid;
  PtzTemperatureDeviceStruct TemperatureDevice[16];
} PtzElcTemperatureStruct;
KESTO_API_STATIC_ASSERT(sizeof(PtzElcTemperatureStruct) == 324,
                        "PtzElcTemperatureStruct is 324 bytes");

typedef struct PtzElcStruct {
  uint32_t Valid;
  PtzElcChannelStruct PtzElcCh[16];
  PtzElcTemperatureStruct PtzElcTemperature[16];
} PtzElcStruct;
KESTO_API_STATIC_ASSERT(sizeof(PtzElcStruct) == 6532, "PtzElcStruct is 6532 bytes");
KESTO_API_STATIC_ASSERT(offsetof(PtzElcStruct, PtzElcTemperature) == 1348,
                        "PtzElcTemperature at 1348");

typedef struct PtzReplenishContentStruct {
  uint32_t Valid;
  int32_t LowPowerConsumption;
  int32_t ScreenWiper;
  int32_t NightVision;
  int32_t Demist;
} PtzReplenishContentStruct;
KESTO_API_STATIC_ASSERT(sizeof(PtzReplenishContentStruct) == 20,
                        "PtzReplenishContentStruct is 20 bytes");

typedef struct PtzReplenishStruct {
  uint32_t Valid;
  PtzReplenishContentStruct Content1[16];
} PtzReplenishStruct;
KESTO_API_STATIC_ASSERT(sizeof(PtzReplenishStruct) == 324, "PtzReplenishStruct is 324 bytes");

/* One privacy shield. Reserved is the caller's: the device is not sent it. */
typedef struct PtzShieldContentStruct {
  uint32_t Valid;
  int32_t Color;
  int32_t Start_x;
  int32_t Start_y;
  int32_t End_x;
  int32_t End_y;
  int32_t Reserved[4];
} PtzShieldContentStruct;
KESTO_API_STATIC_ASSERT(sizeof(PtzShieldContentStruct) == 40, "PtzShieldContentStruct is 40 bytes");

/* SetDellocal is -1 when not sent. */
typedef struct PtzShieldStruct {
  uint32_t Valid;
  int32_t Enable;
  int32_t LookUp;
  int32_t SetDellocal;
  PtzShieldContentStruct Content1[32];
} PtzShieldStruct;
KESTO_API_STATIC_ASSERT(sizeof(PtzShieldStruct) == 1296, "PtzShieldStruct is 1296 bytes");
KESTO_API_STATIC_ASSERT(offsetof(PtzShieldStruct, Content1) == 16, "Content1 at 16");

/* Reserved is the caller's: the device is not sent it. */
typedef struct PtzRegionStruct {
  uint32_t Valid;
  int32_t Status;
  int32_t Start_x;
  int32_t Start_y;
  int32_t End_x;
  int32_t End_y;
  int32_t Reserved[4];
} PtzRegionStruct;
KESTO_API_STATIC_ASSERT(sizeof(PtzRegionStruct) == 40, "PtzRegionStruct is 40 bytes");

/* The whole block (8,848 bytes). */
typedef struct DecoderCfgStruct {
  uint32_t Valid;
  DecoderChannelStruct Decoder[16];
  PTZActionCfgStruct PTZActionCfg;
  PtzElcStruct PtzElc;
  PtzReplenishStruct PtzReplenish_1;
} DecoderCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(DecoderCfgStruct) == 8848, "DecoderCfgStruct is 8848 bytes");
KESTO_API_STATIC_ASSERT(offsetof(DecoderCfgStruct, PTZActionCfg) == 1668, "PTZActionCfg at 1668");
KESTO_API_STATIC_ASSERT(offsetof(DecoderCfgStruct, PtzElc) == 1992, "PtzElc at 1992");
KESTO_API_STATIC_ASSERT(offsetof(DecoderCfgStruct, PtzReplenish_1) == 8524,
                        "PtzReplenish_1 at 8524");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_DECODER_H */
