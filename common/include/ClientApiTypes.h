#ifndef KESTO_CLIENT_API_TYPES_H
#define KESTO_CLIENT_API_TYPES_H

/*
 * The records, callback shapes and result codes of the common client API. The client SDK, the
 * protocol adapter, the ONVIF client, the client interface unit and the RTSP client all take and
 * hand back these records, so they are declared once, here, as plain C.
 *
 * Layout rules: every record keeps the field order and the sizes that callers of the API rely on,
 * in the caller's (little-endian) memory order, with fixed-width types. A record without a pointer
 * has its size pinned below; a record that holds a pointer, a callback or user data has
 * pointer-sized fields and therefore its own size on a 64-bit build. Texts are NUL-terminated
 * UTF-8 in fixed fields. Records passed into a call belong to the caller and are not kept; records
 * passed to a callback belong to the library and are valid only during the call.
 */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define KESTO_API_STATIC_ASSERT(condition, message) static_assert(condition, message)
extern "C" {
#else
#define KESTO_API_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

/* ---------------------------------------------------------------------------------------------
 * Results
 * ------------------------------------------------------------------------------------------- */

/*
 * Every exported function returns one of these as a 32-bit signed value. Where an export passes on
 * the verdict of a device's reply, that value reaches the caller unchanged, so device codes share
 * this space.
 */
typedef enum ClientResult {
  CLIENT_RESULT_SUCCESS = 0,
  CLIENT_RESULT_FAILED = 1,             /* a call, send, lock, creation or look-up failed */
  CLIENT_RESULT_NOT_STARTED = 2,        /* library not started; also a device still busy */
  CLIENT_RESULT_BAD_HANDLE = 3,         /* closed, unknown or other-kind handle; not logged in */
  CLIENT_RESULT_BAD_ARGUMENT = 4,       /* null pointer, handle -1, value out of range */
  CLIENT_RESULT_BUFFER_TOO_SMALL = 5,   /* the caller's buffer is smaller than the result */
  CLIENT_RESULT_STREAM_UNREACHABLE = 6, /* the stream object of a slot cannot be reached */
  CLIENT_RESULT_SOCKET_FAILED = 7,      /* a socket or the HTTP client could not be made */
  CLIENT_RESULT_NO_FREE_SLOT = 8,       /* no free slot, media client or handle is left */
  CLIENT_RESULT_TIMEOUT = 9,            /* no answer in time */
  CLIENT_RESULT_VERSION_LOWER = 10,     /* the library's feature version is below the device's */
  CLIENT_RESULT_VERSION_HIGHER = 11,    /* the library's feature version is above the device's */
  CLIENT_RESULT_CLIENT_STOPPED = 12,    /* the client has no command connection */
  CLIENT_RESULT_ALREADY_STARTED = 13,   /* the library, or a client that is not idle */
  CLIENT_RESULT_CONNECT_FAILED = 14,    /* the command connection could not be made */
  CLIENT_RESULT_NOT_LOGGED_IN = 15,     /* the client is not logged in (configuration reads) */
  CLIENT_RESULT_STREAM_REFUSED = 17,    /* the device refused to create the stream */
  CLIENT_RESULT_NO_CLIENT = 18,         /* no client for the handle, or no classic form */
  CLIENT_RESULT_NO_ANSWER = 19,         /* the request found no answer */
  CLIENT_RESULT_DEVICE_REFUSED = 20,    /* the device answered with a non-zero result */
  CLIENT_RESULT_LOGIN_USER_NAME = 21,   /* login refused: user name error */
  CLIENT_RESULT_LOGIN_PASSWORD = 22,    /* login refused: password error */
  CLIENT_RESULT_LOGIN_ADDRESS = 23,     /* login refused: the client's address is not allowed */
  CLIENT_RESULT_LOGIN_MAC = 24,         /* login refused: the client's MAC is not allowed */
  CLIENT_RESULT_LOGIN_TOO_MANY = 25,    /* login refused: too many users */
  CLIENT_RESULT_LOGIN_HEARTBEAT = 26,   /* login refused: the device's heartbeat service failed */
  CLIENT_RESULT_LOGIN_CONFIG_PORT = 27, /* login refused: no configuration port on the device */
  CLIENT_RESULT_PRIVATE_SERVICE = 28,   /* the device's private service is not started */
  CLIENT_RESULT_HTTP_PAGE = 29,         /* the device's configuration page could not be read */
  CLIENT_RESULT_NOT_AVAILABLE = 31,     /* not available for this handle, mode or value */
  CLIENT_RESULT_DECODER_DISCONNECT = 34 /* the decoder answered a dynamic disconnect with 38 */
} ClientResult;

/* ---------------------------------------------------------------------------------------------
 * Common pieces
 * ------------------------------------------------------------------------------------------- */

/* A calendar time with milliseconds, in the field order of the device's frame descriptors. */
typedef struct KestoSystemTime {
  uint16_t m_wYear;
  uint16_t m_wMonth;
  uint16_t m_wDayOfWeek;
  uint16_t m_wDay;
  uint16_t m_wHour;
  uint16_t m_wMinute;
  uint16_t m_wSecond;
  uint16_t m_wMilliseconds;
} KestoSystemTime;
KESTO_API_STATIC_ASSERT(sizeof(KestoSystemTime) == 16, "KestoSystemTime is 16 bytes");

/* Raw bytes in or out of a media connection, a voice send or a transparent channel. */
typedef struct MediaDataBlock {
  const uint8_t* m_pbyData;
  uint32_t m_dwLength; /* bytes at m_pbyData */
} MediaDataBlock;

/* ---------------------------------------------------------------------------------------------
 * Session
 * ------------------------------------------------------------------------------------------- */

/* The login block (340 bytes). */
typedef struct UserLoginPara {
  char ServerIP[256];    /* device address */
  uint32_t CommandPort;  /* command port of the device */
  char UName[32];        /* user name */
  char UPass[32];        /* password; never logged */
  uint8_t Reserved[12];  /* not read */
  uint32_t ProtocolType; /* 1 classic protocol, 2 private protocol, other: probe the device */
} UserLoginPara;
KESTO_API_STATIC_ASSERT(sizeof(UserLoginPara) == 340, "UserLoginPara is 340 bytes");
KESTO_API_STATIC_ASSERT(offsetof(UserLoginPara, ProtocolType) == 336, "ProtocolType at 336");

/* Called with (hUser, event, param1, param2, param3, user data); the result is ignored. event is
 * the value the device or the library raised (not only its bit). */
typedef int32_t (*EventCallBack)(int32_t hUser, uint32_t dwEvent, uint32_t dwParam1,
                                 uint32_t dwParam2, uint32_t dwParam3, void* pUser);

/* Called once when a device forced the user off; the result is ignored. */
typedef int32_t (*DeleteUserForceCallBack)(int32_t hUser, void* pUser);

/* ---------------------------------------------------------------------------------------------
 * Configuration
 * ------------------------------------------------------------------------------------------- */

#define KESTO_MAX_CFG_LEN 0x80000u    /* first and third form */
#define KESTO_MAX_CFG_LEN_V2 0x40000u /* second form */

/* The configuration buffer of the first form (524312 bytes). */
typedef struct CfgInfoBuffer {
  uint32_t m_dwMainCommand;    /* main command id of the item */
  uint32_t m_dwAssistCommand;  /* assist bit set; 0xFFFFFFFF the whole item */
  uint8_t m_acConfig[0x80000]; /* the item's structure */
  uint32_t m_dwConfigLen;      /* bytes of the structure */
  uint32_t m_adwReserved[3];   /* a read writes 0 */
} CfgInfoBuffer;
KESTO_API_STATIC_ASSERT(sizeof(CfgInfoBuffer) == 524312, "CfgInfoBuffer is 524312 bytes");
KESTO_API_STATIC_ASSERT(offsetof(CfgInfoBuffer, m_dwConfigLen) == 524296, "length at 524296");

/* The 24-byte head of the second and third forms. The item's structure follows the head directly
 * in the caller's buffer (m_dwConfigLen bytes, at most the form's limit). */
typedef struct CfgInfoBufferV2 {
  uint32_t m_dwMainCommand;
  uint32_t m_dwAssistCommand;
  uint32_t m_dwConfigLen;
  uint32_t m_adwReserved[3];
} CfgInfoBufferV2;
KESTO_API_STATIC_ASSERT(sizeof(CfgInfoBufferV2) == 24, "CfgInfoBufferV2 head is 24 bytes");

/* The structure bytes behind a CfgInfoBufferV2 head. */
static inline uint8_t* CfgInfoBufferV2Data(CfgInfoBufferV2* pBuffer) {
  return (uint8_t*)pBuffer + sizeof(CfgInfoBufferV2);
}

/* ---------------------------------------------------------------------------------------------
 * Live streams, voice and stream transfer
 * ------------------------------------------------------------------------------------------- */

/* The live-stream request (six 32-bit words). */
typedef struct StreamConnectPara {
  int32_t m_nChannel;      /* device channel */
  int32_t m_nTransferMode; /* 1 TCP (2 is refused with 31) */
  int32_t m_nMediaType;    /* 1 main stream, 2 to 5 (4 or 5 for sub streams) */
  int32_t m_anExtra[3];    /* kept with the stream and used again on reconnect; never sent */
} StreamConnectPara;
KESTO_API_STATIC_ASSERT(sizeof(StreamConnectPara) == 24, "StreamConnectPara is 24 bytes");

/* One frame handed to a stream callback. */
typedef struct MediaFrameInformation {
  uint32_t m_dwDescriptorA;      /* first word of the frame descriptor (playback: the channel) */
  const uint8_t* m_pbyData;      /* the frame's bytes */
  uint32_t m_dwLength;           /* bytes at m_pbyData */
  KestoSystemTime m_stFrameTime; /* the descriptor's frame time */
  uint32_t m_dwFrameType;        /* 1 key frame */
  uint32_t m_adwDescriptor[3];   /* the descriptor's three trailing words, in order */
} MediaFrameInformation;

/* Called with (hStream, frame, user data) on the stream's media thread; the result is ignored. */
typedef int32_t (*StreamMediaCallBack)(int32_t hStream, const MediaFrameInformation* pFrame,
                                       void* pUser);
/* The same record with the payload only (the private frame header taken off). */
typedef int32_t (*StreamMediaRawCallBack)(int32_t hStream, const MediaFrameInformation* pFrame,
                                          void* pUser);

/* The voice session request (six 32-bit words). */
typedef struct VoiceStreamConnectPara {
  int32_t m_nChannel;
  int32_t m_nVoiceMode;    /* 1 to 5 */
  int32_t m_nTransferMode; /* 1 TCP (2 is refused with 31) */
  int32_t m_anExtra[3];    /* kept with the session and used again on reconnect */
} VoiceStreamConnectPara;
KESTO_API_STATIC_ASSERT(sizeof(VoiceStreamConnectPara) == 24, "VoiceStreamConnectPara is 24 bytes");

/* Audio received from the device. */
typedef struct VoiceStreamData {
  const uint8_t* m_pbyData;
  uint32_t m_dwLength;
  uint32_t m_dwDataType; /* always 2 */
} VoiceStreamData;

/* Called with (hVoice, 2, audio, user data) on the voice session's media thread. */
typedef int32_t (*VoiceStreamCallBack)(int32_t hVoice, uint32_t dwEvent,
                                       const VoiceStreamData* pData, void* pUser);

/* The stream transfer request (100 bytes). */
typedef struct StreamTransferConnectPara {
  int32_t m_nTransferMode;  /* 1 TCP (2 is refused with 31) */
  int32_t m_nStreamSource;  /* 1 or 2 */
  int32_t m_nVideoCodec;    /* 1 to 4 */
  int32_t m_nVoiceCodec;    /* 1 to 5 */
  int32_t m_nResolution;    /* 1 to 12 */
  int32_t m_nOsdTextEnable; /* sent as is */
  char m_szOsdText[76];     /* at most 75 characters */
} StreamTransferConnectPara;
KESTO_API_STATIC_ASSERT(sizeof(StreamTransferConnectPara) == 100,
                        "StreamTransferConnectPara is 100 bytes");

/* One block of the caller's media for a stream transfer. */
typedef struct StreamTransferSendPara {
  uint32_t m_dwFirstWord;
  uint32_t m_dwSecondWord;
  KestoSystemTime m_stFrameTime;
  uint32_t m_dwThirdWord;
  MediaDataBlock m_stData;
} StreamTransferSendPara;

/* ---------------------------------------------------------------------------------------------
 * History streams (playback)
 * ------------------------------------------------------------------------------------------- */

/* A calendar time (12 bytes). */
typedef struct HistoryStreamTime {
  uint16_t m_wYear;
  uint16_t m_wMonth;
  uint16_t m_wDay;
  uint16_t m_wHour;
  uint16_t m_wMinute;
  uint16_t m_wSecond;
} HistoryStreamTime;
KESTO_API_STATIC_ASSERT(sizeof(HistoryStreamTime) == 12, "HistoryStreamTime is 12 bytes");

/* The playback selection (48 bytes). */
typedef struct HistoryStreamCreatePara {
  uint32_t m_dwDiskGroup;
  uint32_t m_dwChannel;
  uint32_t m_dwEnableEndTime; /* non-zero: the end time is valid and checked */
  HistoryStreamTime m_stBeginTime;
  HistoryStreamTime m_stEndTime;
  uint32_t m_dwStreamType;    /* single type 1 to 5; multi-type a bit set 1 to 15 */
  uint32_t m_dwTransportType; /* 1 or 2 */
  uint16_t m_wReserved;       /* read only by the classic stack */
  uint8_t m_byReserved;       /* read only by the classic stack */
  uint8_t m_byPadding;
} HistoryStreamCreatePara;
KESTO_API_STATIC_ASSERT(sizeof(HistoryStreamCreatePara) == 48,
                        "HistoryStreamCreatePara is 48 bytes");
KESTO_API_STATIC_ASSERT(offsetof(HistoryStreamCreatePara, m_dwStreamType) == 36, "type at 36");

/* ---------------------------------------------------------------------------------------------
 * Record, log and file queries. Time texts hold at most 14 characters in 15 bytes
 * ("%04d%02d%02d%02d%02d%02d", year to second).
 * ------------------------------------------------------------------------------------------- */

/* The record query request (44 bytes). */
typedef struct HistoryQueryPara {
  uint32_t m_dwChannel;
  uint32_t m_dwDiskGroup;
  uint32_t m_dwRecordType; /* single type 1 to 5; multi-type a bit set 1 to 15 */
  char m_szStartTime[15];
  char m_szStopTime[15];
  uint8_t m_abyPadding[2];
} HistoryQueryPara;
KESTO_API_STATIC_ASSERT(sizeof(HistoryQueryPara) == 44, "HistoryQueryPara is 44 bytes");

/* One recorded segment (44 bytes). */
typedef struct HistoryQueryResult {
  uint32_t m_dwChannel;
  uint32_t m_dwRecordType; /* the stream type for a transmit query */
  char m_szStartTime[15];
  char m_szStopTime[15];
  uint8_t m_abyPadding[2];
  uint32_t m_dwDataSize;
} HistoryQueryResult;
KESTO_API_STATIC_ASSERT(sizeof(HistoryQueryResult) == 44, "HistoryQueryResult is 44 bytes");
KESTO_API_STATIC_ASSERT(offsetof(HistoryQueryResult, m_dwDataSize) == 40, "data size at 40");

/* The request of a transmit query: recordings of another device that the queried one reaches
 * (400 bytes). */
typedef struct TransmitHistoryQueryPara {
  char m_szServerIP[256];
  uint32_t m_dwCommandPort;
  char m_szUserName[32];
  char m_szPassword[32];
  uint8_t m_abyUnused1[16];
  uint32_t m_dwDevProtocolType;
  uint32_t m_dwChannel;
  uint32_t m_dwDiskGroup;
  uint32_t m_dwStreamType;
  char m_szBeginTime[15];
  char m_szEndTime[15];
  uint8_t m_abyUnused2[14];
} TransmitHistoryQueryPara;
KESTO_API_STATIC_ASSERT(sizeof(TransmitHistoryQueryPara) == 400,
                        "TransmitHistoryQueryPara is 400 bytes");
KESTO_API_STATIC_ASSERT(offsetof(TransmitHistoryQueryPara, m_dwDevProtocolType) == 340,
                        "protocol type at 340");
KESTO_API_STATIC_ASSERT(offsetof(TransmitHistoryQueryPara, m_szBeginTime) == 356, "begin at 356");

/* The device log query request (48 bytes). */
typedef struct LogQueryPara {
  uint32_t m_dwQueryMode;
  uint32_t m_dwMajorType;
  uint32_t m_dwMinorType;
  uint32_t m_dwChannel;
  char m_szStartTime[15];
  char m_szStopTime[15];
  uint8_t m_abyPadding[2];
} LogQueryPara;
KESTO_API_STATIC_ASSERT(sizeof(LogQueryPara) == 48, "LogQueryPara is 48 bytes");

/* One device log entry (76 bytes). */
typedef struct LogQueryEntry {
  uint32_t m_dwMajorType;
  uint32_t m_dwMinorType;
  uint32_t m_dwDetailInfo;
  char m_szUserName[32];
  char m_szUserIP[16];
  char m_szLogTime[15];
  uint8_t m_byPadding;
} LogQueryEntry;
KESTO_API_STATIC_ASSERT(sizeof(LogQueryEntry) == 76, "LogQueryEntry is 76 bytes");

/* The record file query request (40 bytes). */
typedef struct FileQueryPara {
  uint32_t m_dwChannel;
  uint32_t m_dwFileType;
  char m_szStartTime[15];
  char m_szStopTime[15];
  uint8_t m_abyPadding[2];
} FileQueryPara;
KESTO_API_STATIC_ASSERT(sizeof(FileQueryPara) == 40, "FileQueryPara is 40 bytes");

/* One file of the device. */
typedef struct FileQueryResult {
  uint32_t m_dwChannel;
  uint32_t m_dwLock;
  uint32_t m_dwDataSize;
  uint32_t m_dwFileType;
  char m_szCreateTime[15];
  char m_szFileName[256];
} FileQueryResult;
KESTO_API_STATIC_ASSERT(offsetof(FileQueryResult, m_szFileName) == 31, "file name at 31");

/* ---------------------------------------------------------------------------------------------
 * File download and upload, logo upload, transparent channel
 * ------------------------------------------------------------------------------------------- */

/* The download request (516 bytes). File type 4 marks a download whose unfinished local file is
 * deleted at disconnect. */
typedef struct FileDownloadPara {
  uint32_t m_dwFileType;
  char m_szRemoteFileName[256]; /* at most 255 characters */
  char m_szLocalPath[256];
} FileDownloadPara;
KESTO_API_STATIC_ASSERT(sizeof(FileDownloadPara) == 516, "FileDownloadPara is 516 bytes");

/* Called with (hStream, block, length, user data) for every block; with (hStream, NULL, 0, user)
 * at the end of the file and (hStream, NULL, -1, user) when the transfer failed. */
typedef int32_t (*FileDownloadCallBack)(int32_t hStream, const uint8_t* pbyData, int32_t nLength,
                                        void* pUser);

/* The upload request (516 bytes, the layout of FileDownloadPara). */
typedef struct FileUploadPara {
  uint32_t m_dwFileUse;
  char m_szRemoteFileName[256]; /* at most 255 characters */
  char m_szLocalPath[256];
} FileUploadPara;
KESTO_API_STATIC_ASSERT(sizeof(FileUploadPara) == 516, "FileUploadPara is 516 bytes");

/* Upload progress, passed by value (20 bytes). */
typedef struct FileUploadStatus {
  uint32_t m_dwBytesSent;
  uint32_t m_dwStatus;      /* 0 block sent ... 7 local file unreadable */
  uint32_t m_dwLastCommand; /* 2 block, 10 keep-alive, else 0 */
  uint32_t m_dwLastLength;  /* the block size, else 0 */
  uint32_t m_dwReserved;
} FileUploadStatus;
KESTO_API_STATIC_ASSERT(sizeof(FileUploadStatus) == 20, "FileUploadStatus is 20 bytes");

typedef int32_t (*FileUploadCallBack)(int32_t hStream, FileUploadStatus stStatus, void* pUser);

/* A logo picture for a decoder channel. The bytes must stay valid until the upload returns. */
typedef struct LogoUploadPara {
  uint32_t m_dwPictureValue;
  uint32_t m_adwParameter[5];
  const uint8_t* m_pbyPicture;
  uint32_t m_dwPictureLength;
} LogoUploadPara;

/* The transparent channel request (8 bytes). */
typedef struct TransparentChannelPara {
  uint32_t m_dwMajorType;
  uint32_t m_dwMinorType;
} TransparentChannelPara;
KESTO_API_STATIC_ASSERT(sizeof(TransparentChannelPara) == 8, "TransparentChannelPara is 8 bytes");

/* Called with (hChannel, bytes from the device's serial port, user data). */
typedef int32_t (*TransparentChannelCallBack)(int32_t hChannel, const MediaDataBlock* pData,
                                              void* pUser);

/* ---------------------------------------------------------------------------------------------
 * Remote commands, device registration, configuration page, text lattice
 * ------------------------------------------------------------------------------------------- */

/* What a remote snapshot produced (275 bytes are written). */
typedef struct ImageCaptureResult {
  uint32_t m_dwFileSize;
  char m_szFileName[256];
  char m_szCreateTime[15];
} ImageCaptureResult;
KESTO_API_STATIC_ASSERT(offsetof(ImageCaptureResult, m_szCreateTime) == 260, "time at 260");

/* A device that announced itself to the registration listener (76 bytes). Built for the one
 * callback and valid only during it; every text is NUL-terminated within its field. */
typedef struct DeviceRegisterInfo {
  uint32_t m_dwDeviceID;
  char m_szPeerAddress[16]; /* the connection's far end; "0.0.0.0" when unknown */
  char m_szDeviceMAC[20];
  uint32_t m_dwCommandPort;
  uint32_t m_dwHttpPort;
  uint32_t m_dwDeviceType;
  char m_szDeviceVersion[20];
  uint32_t m_dwMaxConnect;
} DeviceRegisterInfo;
KESTO_API_STATIC_ASSERT(sizeof(DeviceRegisterInfo) == 76, "DeviceRegisterInfo is 76 bytes");

/* Its result is not used. */
typedef int32_t (*DeviceRegisterCallBack)(const DeviceRegisterInfo* pInfo);

/* The ports named by a device's configuration page (68 bytes). */
typedef struct DeviceHttpConfig {
  uint16_t m_wCommandPort;
  uint16_t m_wMobilePort;
  uint8_t m_abyReserved[64];
} DeviceHttpConfig;
KESTO_API_STATIC_ASSERT(sizeof(DeviceHttpConfig) == 68, "DeviceHttpConfig is 68 bytes");

/* The font description of a text lattice (60 bytes). */
typedef struct LatticeFont {
  int32_t m_nHeight;
  int32_t m_nWidth;
  int32_t m_nEscapement;
  int32_t m_nOrientation;
  int32_t m_nWeight;
  uint8_t m_byItalic;
  uint8_t m_byUnderline;
  uint8_t m_byStrikeOut;
  uint8_t m_byCharSet;
  uint8_t m_byOutPrecision;
  uint8_t m_byClipPrecision;
  uint8_t m_byQuality;
  uint8_t m_byPitchAndFamily;
  char m_szFaceName[32];
} LatticeFont;
KESTO_API_STATIC_ASSERT(sizeof(LatticeFont) == 60, "LatticeFont is 60 bytes");

/* ---------------------------------------------------------------------------------------------
 * Device probe (LAN discovery over UDP)
 * ------------------------------------------------------------------------------------------- */

typedef struct ProbePortRange {
  uint16_t m_wFirstPort;
  uint16_t m_wLastPort;
} ProbePortRange;
KESTO_API_STATIC_ASSERT(sizeof(ProbePortRange) == 4, "ProbePortRange is 4 bytes");

/* A discovery reply, and the settings of a set-device request (96 bytes, host byte order). */
typedef struct DeviceProbeInfo {
  uint8_t m_byDeviceType;
  uint8_t m_byByte1;
  uint8_t m_byByte2;
  uint8_t m_byByte3;
  uint8_t m_abyMacAddress[6];
  char m_szIpAddress[16];
  char m_szAddress2[16];
  char m_szAddress3[16];
  char m_szAddress4[16];
  uint16_t m_awValue[4];
  uint16_t m_wReserved;
  uint32_t m_adwValue[3];
} DeviceProbeInfo;
KESTO_API_STATIC_ASSERT(sizeof(DeviceProbeInfo) == 96, "DeviceProbeInfo is 96 bytes");
KESTO_API_STATIC_ASSERT(offsetof(DeviceProbeInfo, m_awValue) == 74, "ports at 74");

/* Called once per discovery reply on a probe's receive thread (possibly two threads at once). */
typedef int32_t (*DeviceProbeCallBack)(const DeviceProbeInfo* pInfo);

/* The second build's extended discovery reply (212 bytes): the 96-byte DeviceProbeInfo, then the
 * device's further description, passed through as it came; what a shorter reply lacks is zero. */
typedef struct DeviceProbeExInfo {
  DeviceProbeInfo m_stInfo;
  uint16_t m_wExValue; /* most significant byte first on the wire */
  char m_szExText1[32];
  char m_szExText2[32];
  char m_szExText3[16];
  char m_szExText4[16];
  char m_szExText5[16];
  uint16_t m_wZero;
} DeviceProbeExInfo;
KESTO_API_STATIC_ASSERT(sizeof(DeviceProbeExInfo) == 212, "DeviceProbeExInfo is 212 bytes");
KESTO_API_STATIC_ASSERT(offsetof(DeviceProbeExInfo, m_szExText5) == 194, "last text at 194");

/* The second build's second IPv4 configuration of a device (64 bytes; 62 on the wire). */
typedef struct DeviceProbe2ndIPInfo {
  uint8_t m_abyMacAddress[6];
  char m_szIpAddress[16];
  char m_szNetMask[16];
  char m_szGateway[16];
  uint16_t m_wZero; /* not sent */
  uint32_t m_adwValue[2];
} DeviceProbe2ndIPInfo;
KESTO_API_STATIC_ASSERT(sizeof(DeviceProbe2ndIPInfo) == 64, "DeviceProbe2ndIPInfo is 64 bytes");
KESTO_API_STATIC_ASSERT(offsetof(DeviceProbe2ndIPInfo, m_adwValue) == 56, "values at 56");

/* Called once per extended discovery reply or second-IP reply, as DeviceProbeCallBack. */
typedef int32_t (*DeviceProbeExCallBack)(const DeviceProbeExInfo* pInfo);
typedef int32_t (*DeviceProbe2ndIPCallBack)(const DeviceProbe2ndIPInfo* pInfo);

/* Called with no argument when a discovery search of the ONVIF library ended (result ignored). */
typedef int32_t (*DetectOverCallBack)(void);

/* The login of a probe configuration request (76 bytes). */
typedef struct ProbeAuthInfo {
  char m_szUserName[32];
  char m_szPassword[32]; /* plain text here; only its digest travels */
  uint32_t m_adwWord[3];
} ProbeAuthInfo;
KESTO_API_STATIC_ASSERT(sizeof(ProbeAuthInfo) == 76, "ProbeAuthInfo is 76 bytes");

/* One probe configuration record to read (main 17) or write (main 18) (65538 bytes). */
typedef struct ProbeConfigBuffer {
  uint8_t m_byMainCommand; /* 17 read, 18 write */
  uint8_t m_bySubCommand;  /* 1 base network, 2 Wi-Fi connection, 3 Wi-Fi access point list */
  uint8_t m_abyData[65534];
  uint16_t m_wDataLength;
} ProbeConfigBuffer;
KESTO_API_STATIC_ASSERT(sizeof(ProbeConfigBuffer) == 65538, "ProbeConfigBuffer is 65538 bytes");

/* One of the three network entries of a base network record (64 bytes). */
typedef struct ProbeBaseNetEntry {
  uint8_t m_byByte1;
  uint8_t m_byByte2;
  uint8_t m_abyMacAddress[6];
  char m_aszAddress[3][16];
  uint32_t m_adwValue[2];
} ProbeBaseNetEntry;
KESTO_API_STATIC_ASSERT(sizeof(ProbeBaseNetEntry) == 64, "ProbeBaseNetEntry is 64 bytes");

/* Sub command 1 (248 bytes). */
typedef struct ProbeBaseNetRecord {
  uint8_t m_abyBytes[4];
  ProbeBaseNetEntry m_astEntry[3];
  char m_szAddress[16];
  uint16_t m_awValue[4];
  uint32_t m_adwValue[4];
  uint32_t m_adwTail[3];
} ProbeBaseNetRecord;
KESTO_API_STATIC_ASSERT(sizeof(ProbeBaseNetRecord) == 248, "ProbeBaseNetRecord is 248 bytes");

/* Sub command 2 (312 bytes). */
typedef struct ProbeWlanConnectionRecord {
  uint32_t m_adwHead[3];
  char m_szText1[128];
  char m_szText2[128];
  char m_szText3[18];
  uint16_t m_wReserved;
  uint32_t m_adwValue[6];
} ProbeWlanConnectionRecord;
KESTO_API_STATIC_ASSERT(sizeof(ProbeWlanConnectionRecord) == 312,
                        "ProbeWlanConnectionRecord is 312 bytes");

/* One access point (176 bytes in memory, 164 of them on the wire). */
typedef struct ProbeWlanAPEntry {
  char m_szText1[128];
  char m_szText2[18];
  uint16_t m_wReserved;
  uint32_t m_adwValue[4];
  uint8_t m_abyUnsent[12];
} ProbeWlanAPEntry;
KESTO_API_STATIC_ASSERT(sizeof(ProbeWlanAPEntry) == 176, "ProbeWlanAPEntry is 176 bytes");

/* Sub command 3 (1776 bytes): room for 10 access points; the first m_dwCount are valid. */
typedef struct ProbeWlanAPListRecord {
  uint32_t m_dwCount;
  ProbeWlanAPEntry m_astEntry[10];
  uint32_t m_adwTail[3];
} ProbeWlanAPListRecord;
KESTO_API_STATIC_ASSERT(sizeof(ProbeWlanAPListRecord) == 1776,
                        "ProbeWlanAPListRecord is 1776 bytes");

/* ---------------------------------------------------------------------------------------------
 * Decoder control. "Time" fields are HistoryStreamTime (six 16-bit values).
 * ------------------------------------------------------------------------------------------- */

typedef struct DecoderMediaServerInfo { /* 472 bytes */
  uint32_t m_dwEnable;
  char m_szServerIP[256];
  uint32_t m_dwServerPort;
  char m_szUserName[32];
  char m_szPassword[32];
  uint32_t m_dwRTPStreamTransferValue;
  char m_szChannel[128];
  uint8_t m_abyCarried[12]; /* carried through unsent */
} DecoderMediaServerInfo;
KESTO_API_STATIC_ASSERT(sizeof(DecoderMediaServerInfo) == 472,
                        "DecoderMediaServerInfo is 472 bytes");

typedef struct DecoderRealStreamPara { /* 24 bytes */
  uint32_t m_dwChannel;
  uint32_t m_dwTransferMode;
  uint32_t m_dwMediaType;
  uint32_t m_adwCarried[3]; /* carried through unsent */
} DecoderRealStreamPara;
KESTO_API_STATIC_ASSERT(sizeof(DecoderRealStreamPara) == 24, "DecoderRealStreamPara is 24 bytes");

typedef struct DecoderHistoryStreamPara { /* 44 bytes */
  uint32_t m_dwDiskGroup;
  uint32_t m_dwChannel;
  uint32_t m_dwEnableEndTime;
  HistoryStreamTime m_stBeginTime;
  HistoryStreamTime m_stEndTime;
  uint32_t m_dwStreamType;
  uint32_t m_dwTransportType;
} DecoderHistoryStreamPara;
KESTO_API_STATIC_ASSERT(sizeof(DecoderHistoryStreamPara) == 44,
                        "DecoderHistoryStreamPara is 44 bytes");

typedef struct DecoderPrivateServerInfo { /* 444 bytes */
  uint32_t m_dwEnable;
  uint32_t m_dwDeviceProtocolValue;
  uint32_t m_dwStreamSourceValue;
  UserLoginPara m_stUserLogin;
  DecoderRealStreamPara m_stRealStream;
  DecoderHistoryStreamPara m_stHistoryStream;
  uint8_t m_abyUnused[24];
} DecoderPrivateServerInfo;
KESTO_API_STATIC_ASSERT(sizeof(DecoderPrivateServerInfo) == 444,
                        "DecoderPrivateServerInfo is 444 bytes");
KESTO_API_STATIC_ASSERT(offsetof(DecoderPrivateServerInfo, m_stHistoryStream) == 376, "at 376");

typedef struct DecoderLocalHistoryInfo { /* 36 bytes */
  uint32_t m_dwEnable;
  uint32_t m_dwEnableEndTime;
  HistoryStreamTime m_stBeginTime;
  HistoryStreamTime m_stEndTime;
  uint32_t m_dwStreamType;
} DecoderLocalHistoryInfo;
KESTO_API_STATIC_ASSERT(sizeof(DecoderLocalHistoryInfo) == 36,
                        "DecoderLocalHistoryInfo is 36 bytes");

typedef struct DecoderDynamicConnectPara { /* 952 bytes */
  DecoderMediaServerInfo m_stMediaServer;
  DecoderPrivateServerInfo m_stPrivateServer;
  DecoderLocalHistoryInfo m_stLocalHistory;
} DecoderDynamicConnectPara;
KESTO_API_STATIC_ASSERT(sizeof(DecoderDynamicConnectPara) == 952,
                        "DecoderDynamicConnectPara is 952 bytes");

typedef struct DecoderSourceConfig { /* 928 bytes */
  DecoderMediaServerInfo m_stMediaServer;
  DecoderPrivateServerInfo m_stPrivateServer;
  uint8_t m_abyUnused[12];
} DecoderSourceConfig;
KESTO_API_STATIC_ASSERT(sizeof(DecoderSourceConfig) == 928, "DecoderSourceConfig is 928 bytes");

typedef struct DecoderLoopConfig { /* 14856 bytes */
  uint32_t m_dwEnable;
  uint32_t m_dwPoolTime;
  DecoderSourceConfig m_astSource[16];
} DecoderLoopConfig;
KESTO_API_STATIC_ASSERT(sizeof(DecoderLoopConfig) == 14856, "DecoderLoopConfig is 14856 bytes");

typedef struct DecoderChannelInfo { /* 1064 bytes */
  uint32_t m_dwDecoderState;
  uint32_t m_dwGetStreamMode;
  uint32_t m_dwConnectState;
  DecoderMediaServerInfo m_stMediaServer;
  DecoderPrivateServerInfo m_stPrivateServer;
  DecoderLocalHistoryInfo m_stLocalHistory;
  uint8_t m_abyUnused[12];
  uint32_t m_dwTransferMode;
  uint32_t m_dwStreamSourceValue;
  uint32_t m_dwVideoCodecValue;
  uint32_t m_dwVoiceCodecValue;
  uint32_t m_dwResolutionValue;
  uint32_t m_dwOsdEnable;
  char m_szOsdText[64];
} DecoderChannelInfo;
KESTO_API_STATIC_ASSERT(sizeof(DecoderChannelInfo) == 1064, "DecoderChannelInfo is 1064 bytes");
KESTO_API_STATIC_ASSERT(offsetof(DecoderChannelInfo, m_dwTransferMode) == 976, "at 976");

typedef struct DecoderConfigPara { /* 200 bytes */
  uint32_t m_dwDecodeCapacity;     /* get only */
  uint32_t m_dwDecodeMode;
  uint32_t m_adwChannelNum[32]; /* get only */
  uint32_t m_adwDecChNum[16];
} DecoderConfigPara;
KESTO_API_STATIC_ASSERT(sizeof(DecoderConfigPara) == 200, "DecoderConfigPara is 200 bytes");

typedef struct DecoderChannelConfigPara { /* 32 bytes */
  uint32_t m_dwDecChanScaleStatus;
  uint32_t m_adwChroma[7]; /* brightness, contrast, saturation first */
} DecoderChannelConfigPara;
KESTO_API_STATIC_ASSERT(sizeof(DecoderChannelConfigPara) == 32,
                        "DecoderChannelConfigPara is 32 bytes");

typedef struct DecoderLoopStatusList { /* 260 bytes */
  uint32_t m_dwChannelNumber;
  uint32_t m_adwChannel[64];
} DecoderLoopStatusList;
KESTO_API_STATIC_ASSERT(sizeof(DecoderLoopStatusList) == 260, "DecoderLoopStatusList is 260 bytes");

typedef struct DecoderChannelStatusEntry { /* 32 bytes */
  uint32_t m_dwDecChStatus;
  uint32_t m_dwStreamSourceTypeValue;
  uint32_t m_dwStreamBitrate;
  uint32_t m_dwVideoWidth;
  uint32_t m_dwVideoHeight;
  uint8_t m_abyZero[12];
} DecoderChannelStatusEntry;
KESTO_API_STATIC_ASSERT(sizeof(DecoderChannelStatusEntry) == 32,
                        "DecoderChannelStatusEntry is 32 bytes");

typedef struct DecoderStatusList { /* 2052 bytes */
  uint32_t m_dwChannelNumber;
  DecoderChannelStatusEntry m_astEntry[64];
} DecoderStatusList;
KESTO_API_STATIC_ASSERT(sizeof(DecoderStatusList) == 2052, "DecoderStatusList is 2052 bytes");

typedef struct DecoderPlayStatusEntry { /* 84 bytes */
  uint32_t m_dwStreamSourceTypeValue;
  uint32_t m_dwPlayControlStatus;
  uint32_t m_adwPara[6];
  uint32_t m_dwEnableEndTime;
  HistoryStreamTime m_stBeginTime;
  HistoryStreamTime m_stEndTime;
  HistoryStreamTime m_stCurrentTime;
  uint8_t m_abyUnused[12];
} DecoderPlayStatusEntry;
KESTO_API_STATIC_ASSERT(sizeof(DecoderPlayStatusEntry) == 84, "DecoderPlayStatusEntry is 84 bytes");

typedef struct DecoderPlayStatusList { /* 5380 bytes */
  uint32_t m_dwChannelNumber;
  DecoderPlayStatusEntry m_astEntry[64];
} DecoderPlayStatusList;
KESTO_API_STATIC_ASSERT(sizeof(DecoderPlayStatusList) == 5380,
                        "DecoderPlayStatusList is 5380 bytes");

typedef struct DecoderPlayControlPara { /* 28 bytes */
  uint32_t m_dwPlayControlStatus;
  uint32_t m_adwParameter[6];
} DecoderPlayControlPara;
KESTO_API_STATIC_ASSERT(sizeof(DecoderPlayControlPara) == 28, "DecoderPlayControlPara is 28 bytes");

typedef struct DecoderDisplayConfigPara { /* 268 bytes */
  uint32_t m_dwVGAResolution;
  uint32_t m_dwScreenControlStatusValue;
  uint32_t m_adwChannel[64];
  uint32_t m_dwEnlargeWindow;
} DecoderDisplayConfigPara;
KESTO_API_STATIC_ASSERT(sizeof(DecoderDisplayConfigPara) == 268,
                        "DecoderDisplayConfigPara is 268 bytes");

typedef struct DecoderDisplayControlPara { /* 8 bytes */
  uint32_t m_dwWindow;
  uint32_t m_dwDisplayControlStatusValue;
} DecoderDisplayControlPara;
KESTO_API_STATIC_ASSERT(sizeof(DecoderDisplayControlPara) == 8,
                        "DecoderDisplayControlPara is 8 bytes");

/* The on-screen time of a decoder channel (12 bytes). */
typedef HistoryStreamTime DecoderOsdTime;

/* ---------------------------------------------------------------------------------------------
 * Front panel
 * ------------------------------------------------------------------------------------------- */

typedef struct PanelStatus { /* 16 bytes */
  uint32_t m_dwStatus;
  uint32_t m_adwReserve[3];
} PanelStatus;
KESTO_API_STATIC_ASSERT(sizeof(PanelStatus) == 16, "PanelStatus is 16 bytes");

typedef struct PanelControlPara { /* 20 bytes */
  uint32_t m_dwControl;
  uint32_t m_dwKeyBoardCode;
  uint32_t m_adwReserve[3];
} PanelControlPara;
KESTO_API_STATIC_ASSERT(sizeof(PanelControlPara) == 20, "PanelControlPara is 20 bytes");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CLIENT_API_TYPES_H */
