#ifndef VEXO_SDK_H
#define VEXO_SDK_H

/*
 * VexoSDK: the P2P camera SDK. One device object per camera, made from a connection record, with
 * one connection per purpose (preview, record play, record download, file search, configuration)
 * over direct TCP or the P2P transport. Every asynchronous result reaches the caller through the
 * event callback of the connection record, on the thread of the connection that received it; the
 * event's data are valid only during the call.
 *
 * Results: 1 success, -1 the SDK's own failure, any other value a VEXO_RET_ code that the device
 * sent, passed on unchanged.
 *
 * Layout: the records keep the field order of the protocol, in little-endian memory order with
 * fixed-width types. Records without pointers have their sizes pinned below; the connection record,
 * the frame record and the file data record hold pointers and have their own sizes on a 64-bit
 * build. Texts are NUL-terminated in fixed fields.
 */

#include <stddef.h>
#include <stdint.h>

#define VEXO_API extern "C" __attribute__((visibility("default")))

class IVexoDevice;

extern "C" {

/* Result codes; IVexoDevice::getCodeText names them. */
enum {
  VEXO_RET_FAILED = -1,
  VEXO_RET_SUCCESS = 1,
  VEXO_RET_USER_PWD_ERROR = 2,
  VEXO_RET_PDA_VERSION_ERROR = 4,
  VEXO_RET_MAX_USER_ERROR = 5,
  VEXO_RET_DEVICE_OFFLINE = 6,
  VEXO_RET_DEVICE_HAS_EXIST = 7,
  VEXO_RET_DEVICE_OVERLOAD = 8,
  VEXO_RET_INVALID_CHANNLE = 9,
  VEXO_RET_PROTOCOL_ERROR = 10,
  VEXO_RET_NOT_START_ENCODE = 11,
  VEXO_RET_TASK_DISPOSE_ERROR = 12,
  VEXO_RET_CONFIG_ERROR = 13,
  VEXO_RET_NOT_SUPPORT_TALK = 14,
  VEXO_RET_TIME_ERROR = 15,
  VEXO_RET_OVER_INDEX_ERROR = 16,
  VEXO_RET_MEMORY_ERROR = 17,
  VEXO_RET_QUERY_ERROR = 18,
  VEXO_RET_NO_USER_ERROR = 19,
  VEXO_RET_NOW_EXITING = 20,
  VEXO_RET_GET_DATA_FAIL = 21,
  VEXO_RET_RIGHT_ERROR = 22,
  VEXO_RET_DEVICE_NOT_AUTHORITY = 257,
  VEXO_RET_DEVICE_NOT_EXIST = 258,
  VEXO_RET_DEVICE_ONLINE = 259
};

/* Events of the callback (VexoDeviceEvent). */
enum VexoDeviceEvent {
  VEXO_EVENT_STREAM_FORMAT = 0,   /* VexoStreamFormatInfo */
  VEXO_EVENT_MEDIA_FRAME = 1,     /* VexoMediaFrameInfo */
  VEXO_EVENT_FILE_INFO = 2,       /* _TLV_V_FileInfo */
  VEXO_EVENT_RECORD_EOF = 3,      /* uint32_t size */
  VEXO_EVENT_PTZ_PRESET = 4,      /* _TLV_V_PTZPresetInfo */
  VEXO_EVENT_PTZ_TOUR = 5,        /* _TLV_V_PTZTourInfo */
  VEXO_EVENT_PTZ_TOUR_POINT = 6,  /* _TLV_V_PTZTourPointInfo */
  VEXO_EVENT_FILE_DATA = 7,       /* VexoFileDataBlock */
  VEXO_EVENT_DOWNLOAD_ENDED = 8   /* null: the download connection's link ended */
};

/* Connection kinds handed to the callback (VexoConnKind). */
enum VexoConnKind {
  VEXO_CONN_PREVIEW = 0,
  VEXO_CONN_RECORD_PLAY = 1,
  VEXO_CONN_RECORD_DOWNLOAD = 2,
  VEXO_CONN_SEARCH = 3
};

/* The event callback; called on a connection's receive thread. Its result is not used. It must
 * not close or destroy the device, nor stop its preview or download: those wait for the thread
 * that calls it. */
typedef int (*VexoDeviceEventCB)(IVexoDevice* device, int event, void* data, int connKind,
                                 void* user);

/* The connection record, filled by the caller; the device keeps a copy. */
typedef struct _VexoConnInfo {
  char peerAddress[256];  /* host name or dotted IPv4: the camera, or the P2P service's server */
  uint16_t port;          /* the camera's TCP port, or the server port for the P2P transport */
  char userName[32];
  char password[16];
  char deviceId[38];      /* the camera's P2P device id */
  int32_t useDeviceId;    /* not 0: every connection goes through the P2P transport */
  uint32_t channelMask;   /* login channel mask (bit channel - 1) */
  int32_t streamMode;     /* preview login stream mode; vexo_start_preview sets it */
  int32_t dataType;       /* login data type (low byte sent) */
  void* secondCallback;   /* not used by the SDK */
  void* secondUser;       /* not used by the SDK */
  VexoDeviceEventCB eventCallback; /* null: events go to a callback that does nothing */
  void* user;             /* handed back as the last argument of every event */
  char token[128];        /* not used by the SDK */
  int32_t tokenAbsent;    /* not used by the SDK */
} _VexoConnInfo;

/* One frame of event 1, and the input of vexo_send_audio. */
typedef struct VexoMediaFrameInfo {
  uint8_t channel;
  uint8_t mediaKind;  /* 0 video, 1 audio */
  uint8_t reserved1[2];
  uint32_t frameIndex;
  uint8_t frameType;  /* 1 key frame, 2 predicted frame, 0 audio */
  uint8_t reserved2[3];
  uint32_t time;
  const uint8_t* data;
  uint32_t length;
} VexoMediaFrameInfo;

/* Event 7: one block of a downloaded file. */
typedef struct VexoFileDataBlock {
  uint32_t startPos;
  uint32_t dataLength;
  const uint8_t* data;
} VexoFileDataBlock;

/* The device information kept after the preview login. */
typedef struct VexoDeviceInfo {
  char companyId[16];
  char productId[16];
  char name[16];
  char softwareVersion[20];
  uint8_t channelNum;
  uint8_t alarmType;
  uint8_t reserved[4];
} VexoDeviceInfo;

/* Output of vexo_start_talk: bytes 4 to 23 of the talk reply (the codec at byte 8). */
typedef struct VexoTalkInfo {
  uint8_t reserved1[8];
  uint16_t audioCodec;
  uint8_t reserved2[6];
  int32_t value;
} VexoTalkInfo;

/* The four parameter words of a PTZ command. */
typedef struct VexoPtzParams {
  int32_t param[4];
} VexoPtzParams;

/* The time record of searches and playback. */
typedef struct VexoRecordTime {
  int32_t leading;  /* passed through; callers leave it 0 */
  int32_t year;
  int32_t month;
  int32_t day;
  int32_t hour;
  int32_t minute;
  int32_t second;
} VexoRecordTime;

/* Input of vexo_search_file. */
typedef struct VexoSearchFileRequest {
  uint32_t unused;
  VexoRecordTime startTime;
  VexoRecordTime endTime;
  uint32_t recordTypeMask;
} VexoSearchFileRequest;

/* Event 0: the stream format. */
typedef struct VexoStreamFormatInfo {
  uint8_t videoChannel;
  uint8_t audioChannel;
  uint8_t dataType;
  uint8_t value3;
  int32_t value4;
  int32_t value8;
  uint16_t value12;
  uint16_t value14;
  uint8_t value16[4];
  int32_t value20;
  int32_t value24;
  uint16_t value28[6];
} VexoStreamFormatInfo;

/* Event 2: one found file. */
typedef struct _TLV_V_FileInfo {
  char fileName[260];
  int32_t deviceId;
  int32_t length;
  int32_t frames;
  VexoRecordTime startTime;
  VexoRecordTime endTime;
  uint8_t channel;
  uint8_t recordType;
  uint8_t reserved[2];
} _TLV_V_FileInfo;

/* Event 4: one PTZ preset. */
typedef struct _TLV_V_PTZPresetInfo {
  char name[32];
  int32_t deviceId;
  uint8_t ptzNode;
  uint8_t presetId;
  uint8_t reserved[2];
} _TLV_V_PTZPresetInfo;

/* Event 5: one PTZ tour. */
typedef struct _TLV_V_PTZTourInfo {
  char name[32];
  int32_t deviceId;
  uint8_t ptzNode;
  uint8_t tourId;
  uint8_t numTourPoints;
  uint8_t reserved;
} _TLV_V_PTZTourInfo;

/* Event 6: one point of a PTZ tour. */
typedef struct _TLV_V_PTZTourPointInfo {
  int32_t deviceId;
  uint8_t ptzNode;
  uint8_t tourId;
  uint8_t presetId;
  uint8_t stayTime;
  uint8_t reserved[4];
} _TLV_V_PTZTourPointInfo;

/* ---- Configuration records (vexo_get_config / vexo_set_config, types 0 to 12) ---- */

/* Type 0. A get fills bytes 4 to 11 and leaves deviceId as the caller had it. */
typedef struct _TLV_V_CameraColor {
  int32_t deviceId;
  uint8_t channel;
  uint8_t contrast;
  uint8_t brightness;
  uint8_t hue;
  uint8_t saturation;
  uint8_t sharpness;
  uint8_t reserved[2];
} _TLV_V_CameraColor;

/* Type 1. */
typedef struct _TLV_V_MotionDetect {
  int32_t deviceId;
  uint8_t channel;
  uint8_t enable;
  uint8_t sensitivity;
  uint8_t numOfAreaLines;
  uint8_t areaData[4632];
} _TLV_V_MotionDetect;

/* Types 2 and 3. */
typedef struct _TLV_V_HideDetect {
  int32_t deviceId;
  uint8_t channel;
  uint8_t enable;
  uint8_t sensitivity;
  uint8_t reserved[25];
} _TLV_V_HideDetect;
typedef _TLV_V_HideDetect _TLV_V_LossDetect;

/* Type 4. */
typedef struct _TLV_V_Sensor {
  int32_t deviceId;
  uint8_t channel;
  uint8_t enable;
  uint8_t sensorType;
  uint8_t reserved[25];
} _TLV_V_Sensor;

/* Type 5. */
typedef struct _TLV_V_Record {
  int32_t deviceId;
  uint8_t channel;
  uint8_t fps;
  uint8_t quality;
  uint8_t audio;
  uint8_t reserved1[168];
  uint8_t mode;
  uint8_t resolution;
  uint8_t bitrate;
  uint8_t reserved2;
} _TLV_V_Record;

/* Type 6. */
typedef struct _TLV_V_VideoEncode {
  int32_t deviceId;
  uint8_t channel;
  uint8_t reserved[19];
} _TLV_V_VideoEncode;

/* Type 7. */
typedef struct _TLV_V_AudioEncode {
  int32_t deviceId;
  uint8_t channel;
  uint8_t reserved[23];
} _TLV_V_AudioEncode;

/* Type 8. Addresses are 4 bytes in network order. */
typedef struct _TLV_V_Network {
  int32_t deviceId;
  uint8_t hostIP[4];
  char hostName[32];
  uint8_t gateway[4];
  uint8_t dnsServer[4];
  uint8_t dnsServer2[4];
  uint8_t subnetMask[4];
  uint8_t wifiHostIP[4];
  char wifiHostName[32];
  uint8_t wifiGateway[4];
  uint8_t wifiDnsServer[4];
  uint8_t wifiDnsServer2[4];
  uint8_t wifiSubnetMask[4];
  uint8_t wifiMac[6];
  uint8_t reserved1[2];
  uint8_t mac[6];
  uint8_t reserved2[2];
  uint8_t wifiIPMode;
  uint8_t IPMode;
  uint8_t reserved3[2];
} _TLV_V_Network;

/* Type 9. senderPwd travels in clear, as the devices need it; it is never logged. */
typedef struct _TLV_V_Email {
  int32_t deviceId;
  uint8_t enable;
  uint8_t useSSL;
  uint16_t smtpPort;
  char smtpName[256];
  char senderAddr[256];
  char senderPwd[256];
  char receiverAddr[256];
} _TLV_V_Email;

/* Type 10. */
typedef struct _TLV_V_System {
  int32_t deviceId;
  char deviceName[32];
  uint8_t hdOverwrite;
  uint8_t videoFormat;
  uint8_t language;
  uint8_t dateFormat;
  uint8_t timeFormat;
  uint8_t reserved[3];
} _TLV_V_System;

/* Type 11. */
typedef struct _TLV_V_AlarmPushConfig {
  int32_t deviceId;
  char serverUrl[256];
  uint8_t serverIP[4];
  uint16_t serverPort;
  uint8_t enable;
  uint8_t reserved;
} _TLV_V_AlarmPushConfig;

/* Type 12, per channel (vexo_get_channel_config). */
typedef struct _TLV_V_VA_GET_CONFIG_RSP {
  uint8_t channel;
  uint8_t isOpenAudio;
  uint8_t reserved[2];
  int32_t mainStreamResolution;
  int32_t mainStreamFrameRate;
  int32_t mainStreamBitRate;
  int32_t subStreamResolution;
  int32_t subStreamFrameRate;
  int32_t subStreamBitRate;
} _TLV_V_VA_GET_CONFIG_RSP;

/* Callback of vexo_lan_search: the user value and the two values of one found device (the
 * transport stand-in gives the IPv4 address in host order and the TCP port). */
typedef int (*VexoLanSearchCB)(void* user, uint32_t value1, uint32_t value2);

/* ---- The functions ---- */

/// A new, closed device object with a copy of the record and the mode byte (handed to the P2P
/// transport). Null when the record is null or the object cannot be made.
VEXO_API IVexoDevice* vexo_init(const _VexoConnInfo* info, int mode);
/// Closes and frees the device and sets *handle to null; waits for its threads.
VEXO_API void vexo_destroy(IVexoDevice** handle);
/// Opens the device with its stored record and time-out. With deviceInfoOut (a VexoDeviceInfo)
/// a preview login runs first and byte 68 (channelNum) is written; without it nothing connects
/// yet. 1 or -1.
VEXO_API int vexo_connect(IVexoDevice* handle, int timeoutMs, void* deviceInfoOut);
/// Closes every connection. 1, or -1 when the transport refused to close one.
VEXO_API int vexo_close(IVexoDevice* handle);
/// Logs in on the preview connection, which starts the stream. 1 or -1.
VEXO_API int vexo_start_preview(IVexoDevice* handle, int audioOff, int streamFlag);
/// Closes the preview connection. 1 or -1.
VEXO_API int vexo_stop_preview(IVexoDevice* handle);
VEXO_API int vexo_switch_channel(IVexoDevice* handle, int destChannel, int sourceChannel,
                                 int* currentChannelOut);
VEXO_API int vexo_switch_channel_group(IVexoDevice* handle, uint32_t destChannelMask,
                                       uint32_t sourceChannelMask,
                                       uint32_t* currentChannelMaskOut);
VEXO_API int vexo_add_channel(IVexoDevice* handle, uint32_t channelMask, int dataType,
                              uint32_t* currentChannelMaskOut);
/// Asks the device to talk and, on its yes, captures the last sound input (8 kHz, 16-bit mono)
/// and sends it in the codec the device named. The device's result; 0 when no sound input exists
/// and -1 when the input or the encoder fails (the device is told to stop talking again in both
/// cases); -1 on failure or while talk-back already runs.
VEXO_API int vexo_start_talk(IVexoDevice* handle, int flag, VexoTalkInfo* infoOut);
VEXO_API int vexo_stop_talk(IVexoDevice* handle);
VEXO_API int vexo_send_audio(IVexoDevice* handle, const VexoMediaFrameInfo* frame);
/// Sends the command and, 100 ms later, the same with command 0 (stop). 1 or -1.
VEXO_API int vexo_send_ptz(IVexoDevice* handle, int channel, int cmdCode,
                           const VexoPtzParams* params);
VEXO_API int vexo_query_ptz_preset_info(IVexoDevice* handle, int ptzNode, int* countOut);
VEXO_API int vexo_query_ptz_tour_info(IVexoDevice* handle, int ptzNode, int* countOut);
/// Found files arrive as events 2; the result is the device's, countOut its count.
VEXO_API int vexo_search_file(IVexoDevice* handle, const VexoSearchFileRequest* request,
                              unsigned char* countOut);
/// fileName of at most 259 bytes; a longer one gives -1 and nothing is sent.
VEXO_API int vexo_play_record(IVexoDevice* handle, int command, int mode, const char* fileName,
                              int channel, const VexoRecordTime* start);
VEXO_API int vexo_download_record(IVexoDevice* handle, int command, int mode,
                                  const char* fileName, int reserved, int channel);
VEXO_API int vexo_stop_download_record(IVexoDevice* handle);
VEXO_API int vexo_get_config(IVexoDevice* handle, int configType, void* out);
VEXO_API int vexo_set_config(IVexoDevice* handle, int configType, const void* value, int length);
VEXO_API int vexo_get_channel_config(IVexoDevice* handle, int configType, int channel, void* out);
/// Reports every device that the transport's LAN search finds; returns 0.
VEXO_API int vexo_lan_search(void* user, VexoLanSearchCB callback);

}  // extern "C"

/* The device object. */
class IVexoDevice {
 public:
  virtual ~IVexoDevice() = default;
  virtual int open(const _VexoConnInfo* info, int timeoutMs, void* deviceInfoOut) = 0;
  virtual int connect(int timeoutMs, void* deviceInfoOut) = 0;
  virtual int close() = 0;
  virtual int startPreview(bool audioOff, bool streamFlag) = 0;
  virtual int stopPreview() = 0;
  virtual int startTalk(VexoTalkInfo* infoOut, bool flag) = 0;
  virtual int stopTalk() = 0;
  virtual int sendAudio(const VexoMediaFrameInfo* frame) = 0;
  virtual int switchChannel(int destChannel, int sourceChannel, int* currentChannelOut) = 0;
  virtual int switchChannelGroup(uint32_t destMask, uint32_t sourceMask, uint32_t* currentOut) = 0;
  virtual int addChannel(uint32_t channelMask, int dataType, uint32_t* currentOut) = 0;
  virtual int sendPtz(int channel, int cmdCode, const VexoPtzParams* params) = 0;
  virtual int queryPtzPresetInfo(int ptzNode, int* countOut) = 0;
  virtual int queryPtzTourInfo(int ptzNode, int* countOut) = 0;
  virtual int searchFile(const VexoSearchFileRequest* request, unsigned char* countOut) = 0;
  virtual int playRecord(int command, int mode, const char* fileName, int channel,
                         const VexoRecordTime* start) = 0;
  virtual int downloadRecord(int command, int mode, const char* fileName, int reserved,
                             int channel) = 0;
  virtual int stopDownloadRecord() = 0;
  virtual int getConfig(int configType, void* out) = 0;
  virtual int setConfig(int configType, const void* value) = 0;
  virtual int getChannelConfig(int configType, int channel, void* out) = 0;

  /// As vexo_init.
  __attribute__((visibility("default"))) static IVexoDevice* createDevice(
      const _VexoConnInfo* info, unsigned char mode);
  /// As vexo_destroy.
  __attribute__((visibility("default"))) static void destroyDevice(IVexoDevice** device);
  /// The name of a result code ("VEXO_RET_SUCCESS", ..., "VEXO_UNKNOWN_CODE"); static text.
  __attribute__((visibility("default"))) static const char* getCodeText(int code);
};

/* The wire payloads keep the protocol's sizes. */
static_assert(sizeof(VexoDeviceInfo) == 74, "VexoDeviceInfo");
static_assert(sizeof(VexoTalkInfo) == 20, "VexoTalkInfo");
static_assert(sizeof(VexoPtzParams) == 16, "VexoPtzParams");
static_assert(sizeof(VexoRecordTime) == 28, "VexoRecordTime");
static_assert(sizeof(VexoSearchFileRequest) == 64, "VexoSearchFileRequest");
static_assert(sizeof(VexoStreamFormatInfo) == 40, "VexoStreamFormatInfo");
static_assert(sizeof(_TLV_V_FileInfo) == 332, "_TLV_V_FileInfo");
static_assert(offsetof(_TLV_V_FileInfo, channel) == 328, "_TLV_V_FileInfo channel");
static_assert(sizeof(_TLV_V_PTZPresetInfo) == 40, "_TLV_V_PTZPresetInfo");
static_assert(sizeof(_TLV_V_PTZTourInfo) == 40, "_TLV_V_PTZTourInfo");
static_assert(sizeof(_TLV_V_PTZTourPointInfo) == 12, "_TLV_V_PTZTourPointInfo");
static_assert(sizeof(_TLV_V_CameraColor) == 12, "_TLV_V_CameraColor");
static_assert(sizeof(_TLV_V_MotionDetect) == 4640, "_TLV_V_MotionDetect");
static_assert(sizeof(_TLV_V_HideDetect) == 32, "_TLV_V_HideDetect");
static_assert(sizeof(_TLV_V_Sensor) == 32, "_TLV_V_Sensor");
static_assert(sizeof(_TLV_V_Record) == 180, "_TLV_V_Record");
static_assert(offsetof(_TLV_V_Record, mode) == 176, "_TLV_V_Record mode");
static_assert(sizeof(_TLV_V_VideoEncode) == 24, "_TLV_V_VideoEncode");
static_assert(sizeof(_TLV_V_AudioEncode) == 28, "_TLV_V_AudioEncode");
static_assert(sizeof(_TLV_V_Network) == 128, "_TLV_V_Network");
static_assert(offsetof(_TLV_V_Network, wifiMac) == 108, "_TLV_V_Network wifiMac");
static_assert(offsetof(_TLV_V_Network, mac) == 116, "_TLV_V_Network mac");
static_assert(offsetof(_TLV_V_Network, wifiIPMode) == 124, "_TLV_V_Network wifiIPMode");
static_assert(sizeof(_TLV_V_Email) == 1032, "_TLV_V_Email");
static_assert(offsetof(_TLV_V_Email, senderPwd) == 520, "_TLV_V_Email senderPwd");
static_assert(sizeof(_TLV_V_System) == 44, "_TLV_V_System");
static_assert(sizeof(_TLV_V_AlarmPushConfig) == 268, "_TLV_V_AlarmPushConfig");
static_assert(offsetof(_TLV_V_AlarmPushConfig, serverPort) == 264, "_TLV_V_AlarmPushConfig port");
static_assert(sizeof(_TLV_V_VA_GET_CONFIG_RSP) == 28, "_TLV_V_VA_GET_CONFIG_RSP");
static_assert(offsetof(_VexoConnInfo, useDeviceId) == 344, "_VexoConnInfo useDeviceId");

#endif  // VEXO_SDK_H
