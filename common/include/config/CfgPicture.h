#ifndef KESTO_CFG_PICTURE_H
#define KESTO_CFG_PICTURE_H

/*
 * The picture and channel block: main command 105 (get) and 106 (set), 16 channels. The whole
 * block is PicCfgStruct; three parts carry one channel-name array each, at its own place inside a
 * PicCfgStruct image (the rest of the image is not read on a set and reads 0 after a get, whose
 * block valid flag at byte 0 is then 1):
 *   0x4   chName   (AliasNameStruct[16] at 396, element "AliasArray")
 *   0x80  chName1  (AliasName1Struct[16] at 115276, element "AliasArray")
 *   0x100 chNames2 (AliasNames2Struct[16] at 128588, element "ChNamesArray_2")
 * The name, font and alarm-linkage sub-records are shared with the alarm and device settings
 * blocks. Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>
#include <uchar.h>

#include "../ClientApiTypes.h"
#include "CfgShared.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The bitmap of a channel name: ceil(Width / 8) bytes a row, Height rows, at most this many. */
#define KESTO_CFG_LATTICE_SIZE 720

/* On-screen display: top-left corners of the time and of the channel name. */
typedef struct OSDCfgStruct {
  uint32_t Valid;
  int32_t ShowOsd;
  int32_t TimeTopLeftX;
  int32_t TimeTopLeftY;
  int32_t NameTopLeftX;
  int32_t NameTopLeftY;
} OSDCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(OSDCfgStruct) == 24, "OSDCfgStruct is 24 bytes");

typedef struct FontInfoStruct {
  uint32_t Valid;
  char FontName[32];
  int32_t FontStyle;
  int32_t FontSize;
} FontInfoStruct;
KESTO_API_STATIC_ASSERT(sizeof(FontInfoStruct) == 44, "FontInfoStruct is 44 bytes");
KESTO_API_STATIC_ASSERT(offsetof(FontInfoStruct, FontStyle) == 36, "FontStyle at 36");

/* A name in narrow text with its bitmap and font. Width and Height are -1 when not sent. */
typedef struct AliasNameStruct {
  uint32_t Valid;
  char Name[21];
  uint8_t Padding[3];
  int32_t CharSet;
  int32_t Width;
  int32_t Height;
  uint8_t Lattice[KESTO_CFG_LATTICE_SIZE];
  FontInfoStruct FontInfo;
} AliasNameStruct;
KESTO_API_STATIC_ASSERT(sizeof(AliasNameStruct) == 804, "AliasNameStruct is 804 bytes");
KESTO_API_STATIC_ASSERT(offsetof(AliasNameStruct, CharSet) == 28, "CharSet at 28");
KESTO_API_STATIC_ASSERT(offsetof(AliasNameStruct, Lattice) == 40, "Lattice at 40");
KESTO_API_STATIC_ASSERT(offsetof(AliasNameStruct, FontInfo) == 760, "FontInfo at 760");

/* The same name as 21 16-bit code units. */
typedef struct AliasName1Struct {
  uint32_t Valid;
  char16_t Name[21];
  uint8_t Padding[2];
  int32_t CharSet;
  int32_t Width;
  int32_t Height;
  uint8_t Lattice[KESTO_CFG_LATTICE_SIZE];
  FontInfoStruct FontInfo;
} AliasName1Struct;
KESTO_API_STATIC_ASSERT(sizeof(AliasName1Struct) == 824, "AliasName1Struct is 824 bytes");
KESTO_API_STATIC_ASSERT(offsetof(AliasName1Struct, CharSet) == 48, "CharSet at 48");
KESTO_API_STATIC_ASSERT(offsetof(AliasName1Struct, Lattice) == 60, "Lattice at 60");
KESTO_API_STATIC_ASSERT(offsetof(AliasName1Struct, FontInfo) == 780, "FontInfo at 780");

/* Colour settings of one time segment. */
typedef struct ChromaSecStruct {
  uint32_t Valid;
  int32_t TimeSegEnable;
  int32_t StartTime;
  int32_t StopTime;
  int32_t Brightness;
  int32_t Contrast;
  int32_t Saturation;
  int32_t Hue;
} ChromaSecStruct;
KESTO_API_STATIC_ASSERT(sizeof(ChromaSecStruct) == 32, "ChromaSecStruct is 32 bytes");

typedef struct ChromaStruct {
  uint32_t Valid;
  ChromaSecStruct ChromaSec[24];
} ChromaStruct;
KESTO_API_STATIC_ASSERT(sizeof(ChromaStruct) == 772, "ChromaStruct is 772 bytes");

/* Alarm linkage: what an alarm triggers. The masks are -1 and HandleType 0xFFFFFFFF when not
 * sent. */
typedef struct HandleExceptionStruct {
  uint32_t Valid;
  uint32_t HandleType;
  int32_t RecordChannelMask;
  int32_t SnapshotChannelMask;
  int32_t AlarmOutChannelMask;
  int32_t PtzAction[16];
  int32_t PtzIndex[16];
  int32_t MonitorMask;
} HandleExceptionStruct;
KESTO_API_STATIC_ASSERT(sizeof(HandleExceptionStruct) == 152, "HandleExceptionStruct is 152 bytes");
KESTO_API_STATIC_ASSERT(offsetof(HandleExceptionStruct, PtzAction) == 20, "PtzAction at 20");
KESTO_API_STATIC_ASSERT(offsetof(HandleExceptionStruct, PtzIndex) == 84, "PtzIndex at 84");
KESTO_API_STATIC_ASSERT(offsetof(HandleExceptionStruct, MonitorMask) == 148, "MonitorMask at 148");

/* Video-loss alarm (Enable -1 when not sent). */
typedef struct VILostStruct {
  uint32_t Valid;
  int32_t Enable;
  HandleExceptionStruct HandleException;
  TimeSchedule VILostTime;
} VILostStruct;
KESTO_API_STATIC_ASSERT(sizeof(VILostStruct) == 2184, "VILostStruct is 2184 bytes");
KESTO_API_STATIC_ASSERT(offsetof(VILostStruct, VILostTime) == 160, "VILostTime at 160");

/* Motion detection: a grid of 32 rows of 32 cells, one byte a cell, row 0 first. */
typedef struct MotionStruct {
  uint32_t Valid;
  int32_t Enable;
  int32_t Senstive;
  int32_t XScope;
  int32_t YScope;
  uint8_t MotionScope[1024];
  HandleExceptionStruct HandleException;
  TimeSchedule MotionTime;
} MotionStruct;
KESTO_API_STATIC_ASSERT(sizeof(MotionStruct) == 3220, "MotionStruct is 3220 bytes");
KESTO_API_STATIC_ASSERT(offsetof(MotionStruct, MotionScope) == 20, "MotionScope at 20");
KESTO_API_STATIC_ASSERT(offsetof(MotionStruct, HandleException) == 1044, "HandleException at 1044");
KESTO_API_STATIC_ASSERT(offsetof(MotionStruct, MotionTime) == 1196, "MotionTime at 1196");

/* One privacy mask rectangle by its corners. */
typedef struct MosaicInfoStruct {
  uint32_t Valid;
  int32_t Enable;
  int32_t HideAreaTopLeftX;
  int32_t HideAreaTopLeftY;
  int32_t HideAreaBottomRightX;
  int32_t HideAreaBottomRightY;
} MosaicInfoStruct;
KESTO_API_STATIC_ASSERT(sizeof(MosaicInfoStruct) == 24, "MosaicInfoStruct is 24 bytes");

typedef struct MosaicStruct {
  uint32_t Valid;
  int32_t EnableMosaic;
  MosaicInfoStruct MosaicInfo[8];
} MosaicStruct;
KESTO_API_STATIC_ASSERT(sizeof(MosaicStruct) == 200, "MosaicStruct is 200 bytes");

typedef struct ModeStruct {
  uint32_t Valid;
  int32_t nMode;
} ModeStruct;
KESTO_API_STATIC_ASSERT(sizeof(ModeStruct) == 8, "ModeStruct is 8 bytes");

/* A channel name of 64 16-bit code units with its position. */
typedef struct ChannelInfoStruct {
  uint32_t Valid;
  int32_t Start_x;
  int32_t Start_y;
  char16_t Name[64];
  uint32_t Reserve[3];
} ChannelInfoStruct;
KESTO_API_STATIC_ASSERT(sizeof(ChannelInfoStruct) == 152, "ChannelInfoStruct is 152 bytes");
KESTO_API_STATIC_ASSERT(offsetof(ChannelInfoStruct, Name) == 12, "Name at 12");
KESTO_API_STATIC_ASSERT(offsetof(ChannelInfoStruct, Reserve) == 140, "Reserve at 140");

/* Up to four name records of one channel. Reserve is not exchanged with the device. */
typedef struct AliasNames2Struct {
  uint32_t Valid;
  ChannelInfoStruct ChannelInfo[4];
  uint32_t Reserve[3];
} AliasNames2Struct;
KESTO_API_STATIC_ASSERT(sizeof(AliasNames2Struct) == 624, "AliasNames2Struct is 624 bytes");
KESTO_API_STATIC_ASSERT(offsetof(AliasNames2Struct, Reserve) == 612, "Reserve at 612");

/* The whole block (138,572 bytes). */
typedef struct PicCfgStruct {
  uint32_t Valid;
  WorkModeStruct WorkMode;
  OSDCfgStruct OSDCfg[16];
  AliasNameStruct ChName[16];
  ChromaStruct Chroma[16];
  VILostStruct VILost[16];
  MotionStruct Motion[16];
  MosaicStruct Mosaic[16];
  AliasName1Struct ChName_1[16];
  ModeStruct Mode[16];
  AliasNames2Struct ChNames_2[16];
} PicCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(PicCfgStruct) == 138572, "PicCfgStruct is 138572 bytes");
KESTO_API_STATIC_ASSERT(offsetof(PicCfgStruct, OSDCfg) == 12, "OSDCfg at 12");
KESTO_API_STATIC_ASSERT(offsetof(PicCfgStruct, ChName) == 396, "ChName at 396");
KESTO_API_STATIC_ASSERT(offsetof(PicCfgStruct, Chroma) == 13260, "Chroma at 13260");
KESTO_API_STATIC_ASSERT(offsetof(PicCfgStruct, VILost) == 25612, "VILost at 25612");
KESTO_API_STATIC_ASSERT(offsetof(PicCfgStruct, Motion) == 60556, "Motion at 60556");
KESTO_API_STATIC_ASSERT(offsetof(PicCfgStruct, Mosaic) == 112076, "Mosaic at 112076");
KESTO_API_STATIC_ASSERT(offsetof(PicCfgStruct, ChName_1) == 115276, "ChName_1 at 115276");
KESTO_API_STATIC_ASSERT(offsetof(PicCfgStruct, Mode) == 128460, "Mode at 128460");
KESTO_API_STATIC_ASSERT(offsetof(PicCfgStruct, ChNames_2) == 128588, "ChNames_2 at 128588");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_PICTURE_H */
