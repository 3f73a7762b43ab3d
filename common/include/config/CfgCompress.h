#ifndef KESTO_CFG_COMPRESS_H
#define KESTO_CFG_COMPRESS_H

/*
 * The compression block: main command 107 (get) and 108 (set), whole block only
 * (CompressCfgStruct): the encoder settings of 16 channels and 16 VGA network streams. Each
 * channel's further stream "HDNet" travels in the XML but has no place in the record: a get drops
 * it and a set sends it empty. The codec resource element of the device function switches block
 * (VdResModeStruct) belongs to the same element family. Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"
#include "CfgShared.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One stream's encoder settings ("RecordPara_n", "VGANet_n", "HDNet"); "Quotiety" so spelled. */
typedef struct CompressInfoStruct {
  uint32_t Valid;
  int32_t VideoFrameRate;
  int32_t VideoBitrateH;
  int32_t VideoBitrateL;
  int32_t Quotiety;
  int32_t Resolution;
  int32_t StreamType;
  int32_t PicQuality;
  int32_t BitrateType;
} CompressInfoStruct;
KESTO_API_STATIC_ASSERT(sizeof(CompressInfoStruct) == 36, "CompressInfoStruct is 36 bytes");
KESTO_API_STATIC_ASSERT(offsetof(CompressInfoStruct, BitrateType) == 32, "BitrateType at 32");

typedef struct CompressCapabilityStruct {
  uint32_t Valid;
  int32_t StreamFormatCap;
  uint32_t ResolutionCap[2];
} CompressCapabilityStruct;
KESTO_API_STATIC_ASSERT(sizeof(CompressCapabilityStruct) == 16,
                        "CompressCapabilityStruct is 16 bytes");

/* The auxiliary stream; "Enalbe" so spelled on the wire. */
typedef struct AuxCompressInfoStruct {
  uint32_t Valid;
  int32_t Enalbe;
  int32_t VideoFrameRate;
  int32_t VideoBitrate;
} AuxCompressInfoStruct;
KESTO_API_STATIC_ASSERT(sizeof(AuxCompressInfoStruct) == 16, "AuxCompressInfoStruct is 16 bytes");

typedef struct CompressChannelStruct {
  uint32_t Valid;
  int32_t DelayRecordTime;
  int32_t PreRecordTime;
  CompressCapabilityStruct CompressCapability;
  AuxCompressInfoStruct AuxCompressInfo;
  CompressInfoStruct RecordPara[3];
} CompressChannelStruct;
KESTO_API_STATIC_ASSERT(sizeof(CompressChannelStruct) == 152, "CompressChannelStruct is 152 bytes");
KESTO_API_STATIC_ASSERT(offsetof(CompressChannelStruct, CompressCapability) == 12,
                        "CompressCapability at 12");
KESTO_API_STATIC_ASSERT(offsetof(CompressChannelStruct, AuxCompressInfo) == 28,
                        "AuxCompressInfo at 28");
KESTO_API_STATIC_ASSERT(offsetof(CompressChannelStruct, RecordPara) == 44, "RecordPara at 44");

typedef struct VGANetCfgStruct {
  uint32_t Valid;
  CompressInfoStruct VGANet[16];
} VGANetCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(VGANetCfgStruct) == 580, "VGANetCfgStruct is 580 bytes");

/* The whole block (3,024 bytes). */
typedef struct CompressCfgStruct {
  uint32_t Valid;
  WorkModeStruct WorkMode;
  CompressChannelStruct CompressChannel[16];
  VGANetCfgStruct VGANetCfg;
} CompressCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(CompressCfgStruct) == 3024, "CompressCfgStruct is 3024 bytes");
KESTO_API_STATIC_ASSERT(offsetof(CompressCfgStruct, CompressChannel) == 12,
                        "CompressChannel at 12");
KESTO_API_STATIC_ASSERT(offsetof(CompressCfgStruct, VGANetCfg) == 2444, "VGANetCfg at 2444");

/* The codec resource distribution ("VdResMode"). */
typedef struct VdResModeStruct {
  uint32_t Valid;
  int32_t Mode;
  uint32_t ChannelMask;
} VdResModeStruct;
KESTO_API_STATIC_ASSERT(sizeof(VdResModeStruct) == 12, "VdResModeStruct is 12 bytes");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_COMPRESS_H */
