#ifndef KESTO_MIRROW_CONFIG_H
#define KESTO_MIRROW_CONFIG_H

/*
 * The configuration records that only libMirrow.so exchanges through KestoClient_GetConfig and
 * KestoClient_SetConfig; every other record is the one of ClientConfigTypes.h. Each record starts
 * with its valid flag, and every child and array entry with its own.
 *
 *   101 / 102, assist 0x100000: P2PCfgStruct
 *   107 / 108, whole:           MirrowCompressCfgStruct; assist 0x8: CompressROICfgStruct
 *   113 / 114, assist 0x4:      PTZAbsCoordCfgStruct
 *   115 / 116, assist 5:        PtzReplenish2Struct
 *   103 / 104, whole:           MirrowNetManagerStruct
 *   105 / 106, assist 0x200:    ImageUserDefModeCfgStruct; 0x2: OSDUserAllCfgStruct (of whose 16
 *                               wide user texts the first 8 are exchanged); whole: MirrowPicCfgStruct
 *   115 / 116, assist 1:        MirrowPtzElcStruct; whole: MirrowDecoderCfgStruct
 *   125 / 126, whole:           MirrowDeviceCfgStruct
 *   133 / 134, whole:           MirrowDeviceCustomStruct
 *   139 / 140, whole:           MirrowSourceDevInfoCfgStruct
 *   143 / 144, 0x1, 0x2, whole: MirrowVGAParaCfgStruct, MirrowVOOutCfgStruct, MirrowDispDevCfgStruct
 *   145 / 146, whole:           MirrowNXP8850ISPCfgStruct
 *   147, whole (get only):      DecoderChannelStatusCfgStruct
 *   221 / 222, assist 0x1:      WorkModeStruct; 0x8: DiskMarkStruct (get only); 0x2 and 0x4:
 *                               StorageCfgEXStruct, of which the disks or the disk groups are
 *                               exchanged at their places
 */

#include <stddef.h>
#include <stdint.h>

#include "ClientConfigTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The place of an added on-screen text ("AddInfo"). */
typedef struct OSDAddInfoCfgStruct {
  uint32_t Valid;
  int32_t AddInfoLeftX;
  int32_t AddInfoLeftY;
} OSDAddInfoCfgStruct;

/* A user-defined on-screen text with its dot-matrix lattice (its bytes in use: LatticeLen, at
   most 3600): 948 words. */
typedef struct OSDUserDefStruct {
  uint32_t Valid;
  char UserDefInfo[126];
  uint8_t Padding[2];
  int32_t CharSet;
  int32_t Width;
  int32_t Height;
  uint8_t Lattice[3600];
  int32_t LatticeLen;
  FontInfoStruct FontInfo;
} OSDUserDefStruct;
KESTO_API_STATIC_ASSERT(sizeof(OSDUserDefStruct) == 4 * 948, "OSDUserDefStruct is 948 words");

/* The same text in 16-bit units: 979 words. */
typedef struct OSDUserDef1Struct {
  uint32_t Valid;
  uint16_t UserDefInfo[126];
  int32_t CharSet;
  int32_t Width;
  int32_t Height;
  uint8_t Lattice[3600];
  int32_t LatticeLen;
  FontInfoStruct FontInfo;
} OSDUserDef1Struct;
KESTO_API_STATIC_ASSERT(sizeof(OSDUserDef1Struct) == 4 * 979, "OSDUserDef1Struct is 979 words");

/* All user on-screen texts ("OsdUserAllCfg"): 8 added-text places, 8 texts, 16 wide texts. */
typedef struct OSDUserAllCfgStruct {
  uint32_t Valid;
  OSDAddInfoCfgStruct OSDCfg[8];
  OSDUserDefStruct OSDUserDef[8];
  OSDUserDef1Struct OSDUserDef_1[16];
} OSDUserAllCfgStruct;
KESTO_API_STATIC_ASSERT(offsetof(OSDUserAllCfgStruct, OSDUserDef_1) == 4 * 7609,
                        "the wide user texts from word 7609");

/* One channel's on-screen display with the place of its added text: 9 words. */
typedef struct MirrowOSDCfgStruct {
  uint32_t Valid;
  int32_t ShowOsd;
  int32_t TimeTopLeftX;
  int32_t TimeTopLeftY;
  int32_t NameTopLeftX;
  int32_t NameTopLeftY;
  OSDAddInfoCfgStruct AddInfo;
} MirrowOSDCfgStruct;

/* The picture and channel block ("PicCfg"): the first build's without the image modes and the
   third name form, with 16 user texts and 16 wide ones: 62995 words. */
typedef struct MirrowPicCfgStruct {
  uint32_t Valid;
  WorkModeStruct WorkMode;
  MirrowOSDCfgStruct OSDCfg[16];
  AliasNameStruct ChName[16];
  OSDUserDefStruct OSDUserDef[16];
  ChromaStruct Chroma[16];
  VILostStruct VILost[16];
  MotionStruct Motion[16];
  MosaicStruct Mosaic[16];
  AliasName1Struct ChName_1[16];
  OSDUserDef1Struct OSDUserDef_1[16];
} MirrowPicCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(MirrowPicCfgStruct) == 4 * 62995, "MirrowPicCfgStruct is 62995 words");
KESTO_API_STATIC_ASSERT(offsetof(MirrowPicCfgStruct, ChName) == 4 * 147, "ChName from word 147");
KESTO_API_STATIC_ASSERT(offsetof(MirrowPicCfgStruct, OSDUserDef) == 4 * 3363, "OSDUserDef from word 3363");
KESTO_API_STATIC_ASSERT(offsetof(MirrowPicCfgStruct, Chroma) == 4 * 18531, "Chroma from word 18531");
KESTO_API_STATIC_ASSERT(offsetof(MirrowPicCfgStruct, Mosaic) == 4 * 43235, "Mosaic from word 43235");
KESTO_API_STATIC_ASSERT(offsetof(MirrowPicCfgStruct, OSDUserDef_1) == 4 * 47331, "OSDUserDef_1 from word 47331");

/* The display devices ("DispDevCfg"): the first build's records, whose four reserved words of
   each VGA and TV output carry the output's picture values. */
typedef struct MirrowVGAParaStruct {
  uint32_t Valid;
  int32_t Resolution;
  int32_t ResolutionCap;
  uint32_t DeviceIndex;
  int32_t Brightness;
  int32_t Contrast;
  int32_t Hue;
  int32_t Saturation;
} MirrowVGAParaStruct;

typedef struct MirrowVOOutStruct {
  uint32_t Valid;
  int32_t VideoFormat;
  int32_t Leftffset;
  int32_t Rightffset;
  int32_t Topffset;
  int32_t Bottomffset;
  int32_t ResolutionCap;
  uint32_t DeviceIndex;
  int32_t Brightness;
  int32_t Contrast;
  int32_t Hue;
  int32_t Saturation;
} MirrowVOOutStruct;

typedef struct MirrowVGAParaCfgStruct {
  uint32_t Valid;
  int32_t VGACount;
  MirrowVGAParaStruct VGAPara[8];
} MirrowVGAParaCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(MirrowVGAParaCfgStruct) == sizeof(VGAParaCfgStruct), "same size as the first build's");

typedef struct MirrowVOOutCfgStruct {
  uint32_t Valid;
  int32_t TVCount;
  MirrowVOOutStruct VOOut[8];
} MirrowVOOutCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(MirrowVOOutCfgStruct) == sizeof(VOOutCfgStruct), "same size as the first build's");

typedef struct MirrowDispDevCfgStruct {
  uint32_t Valid;
  MirrowVGAParaCfgStruct VGAParaCfg;
  MirrowVOOutCfgStruct VOOutCfg;
} MirrowDispDevCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(MirrowDispDevCfgStruct) == sizeof(DispDevCfgStruct), "same size as the first build's");

/* The source devices ("SourceDevInfoCfg"): the first build's block whose login items carry no
   protocol type; each entry is one word shorter (91 words), the block 1457 words. */
typedef struct MirrowUserLoginInfoStruct {
  uint32_t Valid;
  char ServerIP[256];
  uint32_t CommandPort;
  char UName[32];
  char UPass[32];
  uint8_t Reserved[12];
} MirrowUserLoginInfoStruct;

typedef struct MirrowSourceDevInfoStruct {
  uint32_t Valid;
  int32_t Enable;
  MirrowUserLoginInfoStruct UserLoginInfo;
  uint32_t VideoInNumber;
  uint8_t Reserved[12];
} MirrowSourceDevInfoStruct;
KESTO_API_STATIC_ASSERT(sizeof(MirrowSourceDevInfoStruct) == 4 * 91, "MirrowSourceDevInfoStruct is 91 words");

typedef struct MirrowSourceDevInfoCfgStruct {
  uint32_t Valid;
  MirrowSourceDevInfoStruct SourceDevInfo[16];
} MirrowSourceDevInfoCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(MirrowSourceDevInfoCfgStruct) == 4 * 1457,
                        "MirrowSourceDevInfoCfgStruct is 1457 words");

/* The image processor ("NXP8850ISPCfg"): the first build's block with the electronic PTZ
   switch in its common part, and a lens level and four image-mode times in each template's
   exposure part: 774 words. */
typedef struct EnableEPTZStruct {
  uint32_t Valid;
  uint32_t EnableEPTZ;
} EnableEPTZStruct;

typedef struct MirrowISPCommonStruct {
  uint32_t Valid;
  int32_t WorkMode;
  int32_t VideoColor;
  int32_t VideoOrientation;
  int32_t InputFrequency;
  EnableEPTZStruct EPTZ;
} MirrowISPCommonStruct;

typedef struct ExposalLensLevelStruct {
  uint32_t Valid;
  int32_t LensLevel;
} ExposalLensLevelStruct;

/* One time of day with its image mode ("modeTime_<n>"). */
typedef struct ExposalModeTimeStruct {
  uint32_t Valid;
  int32_t startTime;
  int32_t stopTime;
  int32_t imageMode;
} ExposalModeTimeStruct;

typedef struct ExposalModeTimeAllStruct {
  uint32_t Valid;
  int32_t timeModeEnable;
  ExposalModeTimeStruct modeTime[4];
} ExposalModeTimeAllStruct;

typedef struct MirrowExposalCfgStruct {
  uint32_t Valid;
  int32_t LensType;
  ExposalLensLevelStruct LensLevel;
  int32_t TargetLumiance;
  int32_t Offset;
  int32_t MinShutterSpeed;
  int32_t MaxShutterSpeed;
  int32_t MinAutoGain;
  int32_t MaxAutoGain;
  ExposalModeTimeAllStruct ModeTimeCfg;
} MirrowExposalCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(MirrowExposalCfgStruct) == 4 * 28, "MirrowExposalCfgStruct is 28 words");

typedef struct MirrowISPTemplateStruct {
  uint32_t Valid;
  AEModeStruct AEMode;
  AEWindowCfgStruct AEWindow[6];
  MirrowExposalCfgStruct ExposalCfg;
  WhiteBalanceCfgStruct WhiteBalanceCfg;
  DeNosieCfgStruct DeNosieCfg;
} MirrowISPTemplateStruct;
KESTO_API_STATIC_ASSERT(sizeof(MirrowISPTemplateStruct) == 4 * 92, "MirrowISPTemplateStruct is 92 words");

typedef struct MirrowNXP8850ISPCfgStruct {
  uint32_t Valid;
  MirrowISPCommonStruct ISPCommon;
  MirrowISPTemplateStruct Template[6];
  DeNoiseCfgExStruct DeNoiseCfgEx;
  ColorMatrixCfgStruct ColorMatrixCfg;
  GammaCfgStruct GammaCfg;
} MirrowNXP8850ISPCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(MirrowNXP8850ISPCfgStruct) == 4 * 774, "MirrowNXP8850ISPCfgStruct is 774 words");
KESTO_API_STATIC_ASSERT(offsetof(MirrowNXP8850ISPCfgStruct, Template) == 4 * 8, "the first template at word 8");

/* The P2P switch ("P2PConfig"): ten words. */
typedef struct P2PCfgStruct {
  uint32_t Valid;
  int32_t Enable;
  uint32_t Reserve[8];
} P2PCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(P2PCfgStruct) == 40, "P2PCfgStruct is 10 words");

/* The absolute PTZ position and lens data ("PTZAbsCfg"): nine words. */
typedef struct PTZAbsCoordCfgStruct {
  uint32_t Valid;
  int32_t Pan;
  int32_t Tilt;
  int32_t Zoom;
  int32_t SensorWidth;
  int32_t SensorHeight;
  int32_t SensorMinF;
  int32_t SensorMaxF;
  int32_t CompassOffset;
} PTZAbsCoordCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(PTZAbsCoordCfgStruct) == 36, "PTZAbsCoordCfgStruct is 9 words");

/* One channel of the camera-module supplement ("Content1_<channel>"): 19 words. */
typedef struct PtzReplenishContent2Struct {
  uint32_t Valid;
  int32_t WideDyn;
  int32_t WDRParaProbeLv;
  int32_t WDRParaShadowLv;
  int32_t WDRParaHighlightLv;
  int32_t WDRParaExposureLv;
  int32_t FocusMode;
  int32_t FocusLowerLimit;
  int32_t HighSensitivity;
  int32_t Gain;
  int32_t Lum;
  int32_t ExpComp;
  int32_t Compass;
  int32_t DenoiseMode;
  int32_t DenoiseIntensity;
  int32_t DenoiseLv;
  int32_t StrongDenoiseDynaicAdaptEn;
  int32_t StrongDenoiseCurFrame;
  int32_t StrongDenoiseRefFrame;
} PtzReplenishContent2Struct;
KESTO_API_STATIC_ASSERT(sizeof(PtzReplenishContent2Struct) == 76,
                        "PtzReplenishContent2Struct is 19 words");

/* The camera-module supplement of 16 channels ("PtzReplenish_2"). */
typedef struct PtzReplenish2Struct {
  uint32_t Valid;
  PtzReplenishContent2Struct Content[16];
} PtzReplenish2Struct;
KESTO_API_STATIC_ASSERT(sizeof(PtzReplenish2Struct) == 4 * (1 + 16 * 19),
                        "PtzReplenish2Struct is 305 words");

/* One user-defined image mode ("UserDefMode_<index>"): eleven words, in this order (the XML
 * has BlueGain before RedGain and MaxGain before Sharpness). */
typedef struct ImageUserDefModeStruct {
  uint32_t Valid;
  int32_t WhiteBalance;
  int32_t RedGain;
  int32_t BlueGain;
  int32_t DeNoiseLv2D;
  int32_t DeNoiseLv3D;
  int32_t Sharpness;
  int32_t MaxGain;
  int32_t MaxShutter;
  int32_t ExposalMode;
  int32_t WideDynLv;
} ImageUserDefModeStruct;
KESTO_API_STATIC_ASSERT(sizeof(ImageUserDefModeStruct) == 44, "ImageUserDefModeStruct is 11 words");

/* The 16 user-defined image modes ("UserDefModeCfg"). */
typedef struct ImageUserDefModeCfgStruct {
  uint32_t Valid;
  ImageUserDefModeStruct UserDefMode[16];
} ImageUserDefModeCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(ImageUserDefModeCfgStruct) == 4 * (1 + 16 * 11),
                        "ImageUserDefModeCfgStruct is 177 words");

/* One decoder channel's status ("StatusArray_<channel>"): eight words. */
typedef struct DecoderChannelStatusStruct {
  uint32_t Valid;
  char SourceDeviceIP[16];
  int32_t SourceDeviceChannel;
  int32_t Bitrate;
  int32_t Status;
} DecoderChannelStatusStruct;
KESTO_API_STATIC_ASSERT(sizeof(DecoderChannelStatusStruct) == 32,
                        "DecoderChannelStatusStruct is 8 words");

/* The status of 64 decoder channels ("DeocderChannelStatusCfg"), read only. */
typedef struct DecoderChannelStatusCfgStruct {
  uint32_t Valid;
  DecoderChannelStatusStruct Status[64];
} DecoderChannelStatusCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(DecoderChannelStatusCfgStruct) == 4 * (1 + 64 * 8),
                        "DecoderChannelStatusCfgStruct is 513 words");

/* The network services ("NetManager"): the first build's record without the "SHFerrow" part,
 * 528 words. */
typedef struct MirrowNetManagerStruct {
  uint32_t Valid;
  NetNMSStruct NetNMS;
  FerrowStruct Ferrow;
  NetNTPStruct NetNTP;
  NetEMLStruct NetEML;
  NetCMSForProtocolStruct NetCMSForProtocol;
  NetNMSStatusStruct NetNMSStatus;
  NetEML1Struct NetEML_1;
} MirrowNetManagerStruct;
KESTO_API_STATIC_ASSERT(sizeof(MirrowNetManagerStruct) == 4 * 528,
                        "MirrowNetManagerStruct is 528 words");

/* A stream's group of pictures ("ExCompressInfo"). */
typedef struct ExCompressInfoStruct {
  uint32_t Valid;
  int32_t GovLength;
} ExCompressInfoStruct;

/* One stream's encoder settings with its group of pictures: 11 words. */
typedef struct MirrowCompressInfoStruct {
  uint32_t Valid;
  int32_t VideoFrameRate;
  int32_t VideoBitrateH;
  int32_t VideoBitrateL;
  int32_t Quotiety;
  int32_t Resolution;
  int32_t StreamType;
  int32_t PicQuality;
  int32_t BitrateType;
  ExCompressInfoStruct ExCompressInfo;
} MirrowCompressInfoStruct;
KESTO_API_STATIC_ASSERT(sizeof(MirrowCompressInfoStruct) == 44, "MirrowCompressInfoStruct is 11 words");

typedef struct MirrowAuxCompressInfoStruct {
  uint32_t Valid;
  int32_t Enalbe;
  int32_t VideoFrameRate;
  int32_t VideoBitrate;
  ExCompressInfoStruct ExCompressInfo;
} MirrowAuxCompressInfoStruct;

/* One channel's encoder settings: 46 words. */
typedef struct MirrowCompressChannelStruct {
  uint32_t Valid;
  int32_t DelayRecordTime;
  int32_t PreRecordTime;
  CompressCapabilityStruct CompressCapability;
  MirrowAuxCompressInfoStruct AuxCompressInfo;
  MirrowCompressInfoStruct RecordPara[3];
} MirrowCompressChannelStruct;
KESTO_API_STATIC_ASSERT(sizeof(MirrowCompressChannelStruct) == 4 * 46,
                        "MirrowCompressChannelStruct is 46 words");

typedef struct MirrowVGANetCfgStruct {
  uint32_t Valid;
  MirrowCompressInfoStruct VGANet[16];
} MirrowVGANetCfgStruct;

/* The compression block ("CompressCfg"): 916 words. */
typedef struct MirrowCompressCfgStruct {
  uint32_t Valid;
  WorkModeStruct WorkMode;
  MirrowCompressChannelStruct CompressChannel[16];
  MirrowVGANetCfgStruct VGANetCfg;
} MirrowCompressCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(MirrowCompressCfgStruct) == 4 * 916,
                        "MirrowCompressCfgStruct is 916 words");
KESTO_API_STATIC_ASSERT(offsetof(MirrowCompressCfgStruct, VGANetCfg) == 4 * 739,
                        "VGANetCfg at word 739");

/* One channel's record regions of interest ("RecordROI_<n>"): the quality level and up to eight
   rectangles, carried as a privacy-mask block ("RecordROIArea"): 52 words. */
typedef struct CompressROIChannelStruct {
  uint32_t Valid;
  int32_t RecordROIQua;
  MosaicStruct RecordROIArea;
} CompressROIChannelStruct;
KESTO_API_STATIC_ASSERT(sizeof(CompressROIChannelStruct) == 4 * 52, "CompressROIChannelStruct is 52 words");

/* The record regions of interest of 16 channels ("RecordROICfg"): 833 words. */
typedef struct CompressROICfgStruct {
  uint32_t Valid;
  CompressROIChannelStruct RecordROI[16];
} CompressROICfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(CompressROICfgStruct) == 4 * 833, "CompressROICfgStruct is 833 words");

/* The camera module's settings ("PtzElcSony") without FocusMode: 19 words. */
typedef struct MirrowPtzElcSonyStruct {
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
} MirrowPtzElcSonyStruct;
KESTO_API_STATIC_ASSERT(sizeof(MirrowPtzElcSonyStruct) == 4 * 19, "MirrowPtzElcSonyStruct is 19 words");

typedef struct MirrowPtzElcChannelStruct {
  uint32_t Valid;
  MirrowPtzElcSonyStruct PtzElcSony;
} MirrowPtzElcChannelStruct;

/* The camera modules and temperatures of 16 channels ("PtzElc"). */
typedef struct MirrowPtzElcStruct {
  uint32_t Valid;
  MirrowPtzElcChannelStruct PtzElcCh[16];
  PtzElcTemperatureStruct PtzElcTemperature[16];
} MirrowPtzElcStruct;
KESTO_API_STATIC_ASSERT(sizeof(MirrowPtzElcStruct) == 4 * (1 + 16 * 20 + 16 * 81),
                        "MirrowPtzElcStruct is 1617 words");

/* The decoder and PTZ extension block ("DecoderCfg"): 2501 words. */
typedef struct MirrowDecoderCfgStruct {
  uint32_t Valid;
  DecoderChannelStruct Decoder[16];
  PTZActionCfgStruct PTZActionCfg;
  MirrowPtzElcStruct PtzElc;
  PtzReplenishStruct PtzReplenish_1;
  PtzReplenish2Struct PtzReplenish_2;
} MirrowDecoderCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(MirrowDecoderCfgStruct) == 4 * 2501,
                        "MirrowDecoderCfgStruct is 2501 words");
KESTO_API_STATIC_ASSERT(offsetof(MirrowDecoderCfgStruct, PtzElc) == 4 * 498, "PtzElc at word 498");
KESTO_API_STATIC_ASSERT(offsetof(MirrowDecoderCfgStruct, PtzReplenish_2) == 4 * 2196,
                        "PtzReplenish_2 at word 2196");

/* The NTP interval ("NTPInterval"). */
typedef struct NTPIntervalStruct {
  uint32_t Valid;
  int32_t NTPIntv;
} NTPIntervalStruct;

/* The NTP settings ("NTPSetting"): 20 words. TimeSvr holds a zero-terminated text of at most 63
 * characters. */
typedef struct NTPSettingStruct {
  uint32_t Valid;
  int32_t EnableNTP;
  char TimeSvr[64];
  NTPIntervalStruct NTPInterval;
} NTPSettingStruct;
KESTO_API_STATIC_ASSERT(sizeof(NTPSettingStruct) == 80, "NTPSettingStruct is 20 words");

/* The video profile ("Profile"): kept in the device block's record, not carried by its XML. */
typedef struct VideoProfileStruct {
  uint32_t Valid;
  int32_t VideoProfile;
} VideoProfileStruct;

/* The device settings ("DeviceCfg"): the first build's record with the video profile before
 * "DvrAlias_1" and the NTP settings at the end, 457 words. */
typedef struct MirrowDeviceCfgStruct {
  uint32_t Valid;
  DVRIDStruct DVRID;
  GUIStruct GUI;
  TimeZoneStruct TimeZone;
  DSTStruct DST;
  AliasNameStruct DvrAlias;
  StandardStruct Standard;
  VideoProfileStruct Profile;
  AliasName1Struct DvrAlias_1;
  NTPSettingStruct NTPSetting;
} MirrowDeviceCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(MirrowDeviceCfgStruct) == 4 * 457,
                        "MirrowDeviceCfgStruct is 457 words");
KESTO_API_STATIC_ASSERT(offsetof(MirrowDeviceCfgStruct, Profile) == 4 * 229, "Profile at word 229");
KESTO_API_STATIC_ASSERT(offsetof(MirrowDeviceCfgStruct, NTPSetting) == 4 * 437,
                        "NTPSetting at word 437");

/* The device function switches ("DeviceCustom"): the first build's record without the "PTZ" and
 * "Wizard" work modes, 24 words. */
typedef struct MirrowDeviceCustomStruct {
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
} MirrowDeviceCustomStruct;
KESTO_API_STATIC_ASSERT(sizeof(MirrowDeviceCustomStruct) == 4 * 24,
                        "MirrowDeviceCustomStruct is 24 words");

#ifdef __cplusplus
}
#endif

#endif
