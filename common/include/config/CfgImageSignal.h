#ifndef KESTO_CFG_IMAGE_SIGNAL_H
#define KESTO_CFG_IMAGE_SIGNAL_H

/*
 * The image signal processing block of cameras on the NXP8850 processor: main command 145 (get)
 * and 146 (set), whole block only. Every value passes through unscaled; the colour matrix's
 * floats travel as decimal fractions with six decimals. Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ISPCommonStruct {
  uint32_t Valid;
  int32_t WorkMode;
  int32_t VideoColor;
  int32_t VideoOrientation;
  int32_t InputFrequency;
} ISPCommonStruct;
KESTO_API_STATIC_ASSERT(sizeof(ISPCommonStruct) == 20, "ISPCommonStruct is 20 bytes");

/* The automatic exposure mode. */
typedef struct AEModeStruct {
  uint32_t Valid;
  int32_t Mode;
} AEModeStruct;
KESTO_API_STATIC_ASSERT(sizeof(AEModeStruct) == 8, "AEModeStruct is 8 bytes");

/* One metering window, an entry of the "AEWindow" array. */
typedef struct AEWindowCfgStruct {
  uint32_t Valid;
  int32_t Open;
  int32_t X;
  int32_t Y;
  int32_t Width;
  int32_t Height;
  int32_t Weighting;
} AEWindowCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(AEWindowCfgStruct) == 28, "AEWindowCfgStruct is 28 bytes");

/* The exposure limits ("TargetLumiance" so spelled). */
typedef struct ExposalCfgStruct {
  uint32_t Valid;
  int32_t LensType;
  int32_t TargetLumiance;
  int32_t Offset;
  int32_t MinShutterSpeed;
  int32_t MaxShutterSpeed;
  int32_t MinAutoGain;
  int32_t MaxAutoGain;
} ExposalCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(ExposalCfgStruct) == 32, "ExposalCfgStruct is 32 bytes");

typedef struct WhiteBalanceCfgStruct {
  uint32_t Valid;
  int32_t WorkMode;
  int32_t RedGain[6];
  int32_t BlueGain[6];
} WhiteBalanceCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(WhiteBalanceCfgStruct) == 56, "WhiteBalanceCfgStruct is 56 bytes");
KESTO_API_STATIC_ASSERT(offsetof(WhiteBalanceCfgStruct, BlueGain) == 32, "BlueGain at 32");

/* The noise reduction ("DeNosieCfg" so spelled). */
typedef struct DeNosieCfgStruct {
  uint32_t Valid;
  int32_t WorkMode;
  int32_t YStrength;
  int32_t CbStrength;
  int32_t CrStrength;
} DeNosieCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(DeNosieCfgStruct) == 20, "DeNosieCfgStruct is 20 bytes");

/* One scene template, an entry of the "Template" array (288 bytes). */
typedef struct ISPTemplateStruct {
  uint32_t Valid;
  AEModeStruct AEMode;
  AEWindowCfgStruct AEWindow[6];
  ExposalCfgStruct ExposalCfg;
  WhiteBalanceCfgStruct WhiteBalanceCfg;
  DeNosieCfgStruct DeNosieCfg;
} ISPTemplateStruct;
KESTO_API_STATIC_ASSERT(sizeof(ISPTemplateStruct) == 288, "ISPTemplateStruct is 288 bytes");
KESTO_API_STATIC_ASSERT(offsetof(ISPTemplateStruct, AEWindow) == 12, "AEWindow at 12");
KESTO_API_STATIC_ASSERT(offsetof(ISPTemplateStruct, ExposalCfg) == 180, "ExposalCfg at 180");
KESTO_API_STATIC_ASSERT(offsetof(ISPTemplateStruct, WhiteBalanceCfg) == 212,
                        "WhiteBalanceCfg at 212");
KESTO_API_STATIC_ASSERT(offsetof(ISPTemplateStruct, DeNosieCfg) == 268, "DeNosieCfg at 268");

/* The extended noise reduction with its own noise reduction element. */
typedef struct DeNoiseCfgExStruct {
  uint32_t Valid;
  int32_t EdgeSensitivity;
  int32_t EdgeStrength;
  DeNosieCfgStruct DeNosieCfg;
} DeNoiseCfgExStruct;
KESTO_API_STATIC_ASSERT(sizeof(DeNoiseCfgExStruct) == 32, "DeNoiseCfgExStruct is 32 bytes");

/* The colour correction matrix and offsets, floats as the device takes them. */
typedef struct ColorMatrixCfgStruct {
  uint32_t Valid;
  float Coeff_RR;
  float Coeff_GR;
  float Coeff_BR;
  float Coeff_RG;
  float Coeff_GG;
  float Coeff_BG;
  float Coeff_RB;
  float Coeff_GB;
  float Coeff_BB;
  float Offset_R;
  float Offset_G;
  float Offset_B;
} ColorMatrixCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(ColorMatrixCfgStruct) == 52, "ColorMatrixCfgStruct is 52 bytes");
KESTO_API_STATIC_ASSERT(offsetof(ColorMatrixCfgStruct, Offset_B) == 48, "Offset_B at 48");

/* The gamma table; in the XML "GammaTbl", the 768 bytes as hexadecimal pairs. */
typedef struct GammaCfgStruct {
  uint32_t Valid;
  uint8_t GammaTbl[768];
} GammaCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(GammaCfgStruct) == 772, "GammaCfgStruct is 772 bytes");

/* The whole block (2,608 bytes). */
typedef struct NXP8850ISPCfgStruct {
  uint32_t Valid;
  ISPCommonStruct ISPCommon;
  ISPTemplateStruct Template[6];
  DeNoiseCfgExStruct DeNoiseCfgEx;
  ColorMatrixCfgStruct ColorMatrixCfg;
  GammaCfgStruct GammaCfg;
} NXP8850ISPCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(NXP8850ISPCfgStruct) == 2608, "NXP8850ISPCfgStruct is 2608 bytes");
KESTO_API_STATIC_ASSERT(offsetof(NXP8850ISPCfgStruct, Template) == 24, "Template at 24");
KESTO_API_STATIC_ASSERT(offsetof(NXP8850ISPCfgStruct, DeNoiseCfgEx) == 1752,
                        "DeNoiseCfgEx at 1752");
KESTO_API_STATIC_ASSERT(offsetof(NXP8850ISPCfgStruct, ColorMatrixCfg) == 1784,
                        "ColorMatrixCfg at 1784");
KESTO_API_STATIC_ASSERT(offsetof(NXP8850ISPCfgStruct, GammaCfg) == 1836, "GammaCfg at 1836");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_IMAGE_SIGNAL_H */
