#pragma once

// libvexocclient: the P2P service's client library, as the desktop program uses it. A client
// object holds the device identifiers the program asked for and reports their status; a LAN search
// object finds devices on the local network; a channel object streams one device channel live
// (mode 0) or searches and plays back the device's recordings (mode 2).
//
// This stand-in never reaches the relay service. A device identifier reaches a device through the
// direct map: the device directory file that VEXO_DEVICE_DIRECTORY names, else
// <data root>/config/VexoDevices.txt beside the program, one "<device id> <host> <port>" a line.
// An identifier that is not in the map would need the relay: its channel's start fails (below 0),
// its status is reported 0 and one line says so. Channels speak the P2P device protocol over
// direct TCP. README.md tells the rest (LAN search address, the play commands).
//
// Handles are small positive numbers, 0 none; every call with a handle that is not open answers -1
// and does nothing. Results: 0 (or a count) success, below 0 failure. Listener tables are called
// with the listener given at creation first, on the library's threads (a channel's receive thread,
// the client's status thread, the LAN search thread); they must not release the object that calls
// them. Texts are UTF-8.

#include <cstdint>

#include "KestoExport.h"

typedef int32_t VexoCHandle;

// The client's table: the status of a device identifier (above 0 online, 0 offline or not
// reachable), called while a status listener is set.
typedef struct VexoCClientListenerTable {
  void (*pfnStatusChanged)(void* pListener, const char* pszDeviceId, int32_t nStatus);
} VexoCClientListenerTable;

// The LAN search's table: one found device (its identifier and its IPv4 address as dotted text),
// and the end of a search.
typedef struct VexoCLanSearchListenerTable {
  void (*pfnDeviceFound)(void* pListener, const char* pszDeviceId, const char* pszAddress);
  void (*pfnSearchEnded)(void* pListener);
} VexoCLanSearchListenerTable;

// The channel's table of 33 operations. The library calls the named ones; the others carry values
// whose meaning is the service's, and this library never calls them.
typedef struct VexoCChannelListenerTable {
  void (*pfnStarted)(void* pListener);                                                   // 0
  void (*pfnOperation1)(void* pListener, intptr_t a, intptr_t b, intptr_t c);            // 1
  void (*pfnOperation2)(void* pListener, intptr_t a, intptr_t b, intptr_t c);            // 2
  void (*pfnOperation3)(void* pListener, intptr_t a);                                    // 3
  void (*pfnOperation4)(void* pListener);                                                // 4
  // 1 up (logged in), 0 down (the link broke or the login was refused); the reason is a
  // VEXO_RET_ code of the device, or -1.
  void (*pfnLinkState)(void* pListener, int32_t nState, int32_t nReason);                // 5
  void (*pfnOperation6)(void* pListener, intptr_t a);                                    // 6
  // The 40-byte stream format of the device (the video codec word at byte 4, little-endian).
  void (*pfnStreamInfo)(void* pListener, const uint8_t* pbyRecord, int32_t nLength);     // 7
  // One whole video frame: its bytes, its length, the device's frame index, its time in ms and
  // 1 for a key frame.
  void (*pfnVideoFrame)(void* pListener, const uint8_t* pbyData, int32_t nLength, uint32_t dwValue,
                        uint32_t dwTimeMs, int32_t nKeyFrame);                           // 8
  // Audio bytes as the device sent them (G.711 A-law: 320 bytes are 40 ms) and their time in ms.
  void (*pfnAudioFrame)(void* pListener, const uint8_t* pbyData, int32_t nLength,
                        uint32_t dwTimeMs);                                              // 9
  void (*pfnOperation10)(void* pListener, intptr_t a, intptr_t b, intptr_t c);           // 10
  void (*pfnOperation11)(void* pListener, intptr_t a);                                   // 11
  void (*pfnOperation12)(void* pListener, intptr_t a, intptr_t b, intptr_t c, intptr_t d,
                         intptr_t e);                                                    // 12
  void (*pfnOperation13)(void* pListener, intptr_t a, intptr_t b, intptr_t c, intptr_t d,
                         intptr_t e, intptr_t f, intptr_t g);                            // 13
  void (*pfnOperation14)(void* pListener, intptr_t a, intptr_t b, intptr_t c, intptr_t d,
                         intptr_t e);                                                    // 14
  void (*pfnOperation15)(void* pListener, intptr_t a, intptr_t b);                       // 15
  void (*pfnOperation16)(void* pListener, intptr_t a, intptr_t b);                       // 16
  // One recording a search found: name, record type, start year, month, day, channel, start hour,
  // minute, second, end year, month, day, its size in bytes, end hour, minute, second, frames.
  void (*pfnRemoteFileFound)(void* pListener, const char* pszName, int32_t nType, int32_t nStartYear,
                             int32_t nStartMonth, int32_t nStartDay, int32_t nChannel,
                             int32_t nStartHour, int32_t nStartMinute, int32_t nStartSecond,
                             int32_t nEndYear, int32_t nEndMonth, int32_t nEndDay, int32_t nBytes,
                             int32_t nEndHour, int32_t nEndMinute, int32_t nEndSecond,
                             int32_t nFrames);                                           // 17
  // The device's answer to a file request: the file, its result (1 ready) and the request's
  // token, which remoteFileCtrlRequest code 1 hands back to start the playback.
  void (*pfnRemoteFileReply)(void* pListener, const char* pszName, int32_t nResult,
                             int32_t nToken);                                            // 18
  void (*pfnOperation19)(void* pListener);                                               // 19
  void (*pfnOperation20)(void* pListener, intptr_t a, intptr_t b);                       // 20
  void (*pfnOperation21)(void* pListener, intptr_t a, intptr_t b, intptr_t c);           // 21
  void (*pfnOperation22)(void* pListener, intptr_t a, intptr_t b);                       // 22
  void (*pfnOperation23)(void* pListener, intptr_t a, intptr_t b, intptr_t c, intptr_t d,
                         intptr_t e, intptr_t f, intptr_t g, intptr_t h, intptr_t i,
                         intptr_t j, intptr_t k, intptr_t l, intptr_t m, intptr_t n,
                         intptr_t o);                                                    // 23
  void (*pfnOperation24)(void* pListener, intptr_t a, intptr_t b);                       // 24
  void (*pfnOperation25)(void* pListener, intptr_t a, intptr_t b, intptr_t c);           // 25
  void (*pfnOperation26)(void* pListener, intptr_t a);                                   // 26
  void (*pfnOperation27)(void* pListener, intptr_t a, intptr_t b);                       // 27
  void (*pfnOperation28)(void* pListener, intptr_t a, intptr_t b);                       // 28
  void (*pfnOperation29)(void* pListener, intptr_t a, intptr_t b);                       // 29
  void (*pfnOperation30)(void* pListener, intptr_t a, intptr_t b);                       // 30
  void (*pfnOperation31)(void* pListener, intptr_t a);                                   // 31
  void (*pfnOperation32)(void* pListener, intptr_t a, intptr_t b);                       // 32
} VexoCChannelListenerTable;

// Channel modes of setMetaData.
#define VEXOC_MODE_LIVE 0
#define VEXOC_MODE_REPLAY 2

// remoteFileCtrlRequest codes.
#define VEXOC_FILE_PLAY 1      /* c: the token of the file reply */
#define VEXOC_FILE_PAUSE 2
#define VEXOC_FILE_CONTINUE 3
#define VEXOC_FILE_STOP 4
#define VEXOC_FILE_SEEK 7      /* a: the position in milliseconds from the file's start */

// ---- Client ----

/// A new client with its status table (copied; may be null) and the listener for it (may be null
/// until setStatusChangedListener). 0, or -1.
KESTO_EXPORT int32_t vexo_cclient_create(VexoCHandle* phClient, const VexoCClientListenerTable* pTable,
                                         void* pListener);
/// The library's version and build date, for a log line.
KESTO_EXPORT const char* vexo_cclient_getVexoCVersion(void);
KESTO_EXPORT const char* vexo_cclient_getVexoBuildDate(void);
/// The PC's own address as dotted text, behind the service's access code. 0 or -1.
KESTO_EXPORT int32_t vexo_cclient_setLocalIP(VexoCHandle hClient, uint32_t dwAccessCode,
                                             const char* pszAddress);
/// The service's authorisation values. Kept for the relay, which this library never reaches; they
/// are never logged. 0, or -1 for a text longer than 255 bytes.
KESTO_EXPORT int32_t vexo_cclient_init(VexoCHandle hClient, const char* pszValue1,
                                       const char* pszValue2, const char* pszValue3,
                                       int32_t nValue4, int32_t nValue5);
KESTO_EXPORT int32_t vexo_cclient_setStatusChangedListener(VexoCHandle hClient, void* pListener);
/// 1: once started, the status of every added identifier is reported when first known and when
/// it changes (checked every 10 s: in the map and accepting connections). 0 or -1.
KESTO_EXPORT int32_t vexo_cclient_setStatusAutoUpdate(VexoCHandle hClient, int32_t nOn);
/// Starts the client's thread: status updates, a keep-alive to a channel that received nothing for
/// 2 s, and the link of one that received nothing for 8 s reported down (it is lost). 0 or -1.
KESTO_EXPORT int32_t vexo_cclient_start(VexoCHandle hClient);
/// Adds a device identifier (before its channel starts). 0 or -1.
KESTO_EXPORT int32_t vexo_cclient_addGID(VexoCHandle hClient, const char* pszDeviceId);
/// Stops the client and frees it; its channels must be released first. 0 or -1.
KESTO_EXPORT int32_t vexo_cclient_release(VexoCHandle hClient);

// ---- LAN search ----

/// A new LAN search with its table (copied) and listener. 0 or -1.
KESTO_EXPORT int32_t vexo_cclient_LanSearchIndep_create(VexoCHandle* phSearch,
                                                        const VexoCLanSearchListenerTable* pTable,
                                                        void* pListener);
/// Sends one search datagram and reports each answer for about 2 s, then the end; a search under
/// way is stopped first. Both values are reserved (0). 0 or -1.
KESTO_EXPORT int32_t vexo_cclient_LanSearchIndep_start2(VexoCHandle hSearch, int32_t nReserved1,
                                                        int32_t nReserved2);
/// Ends a search under way (no end is reported). 0 or -1.
KESTO_EXPORT int32_t vexo_cclient_LanSearchIndep_stop(VexoCHandle hSearch);
KESTO_EXPORT int32_t vexo_cclient_LanSearchIndep_release(VexoCHandle hSearch);

// ---- Channel ----

/// A new channel of the client with its table (copied) and listener. 0 or -1.
KESTO_EXPORT int32_t vexo_cclient_vexochannel_create(VexoCHandle* phChannel, VexoCHandle hClient,
                                                     const VexoCChannelListenerTable* pTable,
                                                     void* pListener);
/// What the next start opens: the device identifier, user name (at most 31 bytes) and password
/// (at most 15 bytes: a longer one is refused, never cut), the device channel (0 to 31), the mode
/// (VEXOC_MODE_LIVE or VEXOC_MODE_REPLAY) and a kind that this library does not use. 0 or -1.
KESTO_EXPORT int32_t vexo_cclient_vexochannel_setMetaData(VexoCHandle hChannel, const char* pszDeviceId,
                                                          const char* pszUserName,
                                                          const char* pszPassword, int32_t nChannel,
                                                          int32_t nMode, int32_t nKind);
/// Connects and logs in (the caller's thread waits up to 5 s); a channel that runs is stopped
/// first. On success the listener hears started and link up, and the receive thread delivers
/// the stream. -1 when the device is not in the map, cannot be reached or refuses the login.
KESTO_EXPORT int32_t vexo_cclient_vexochannel_start(VexoCHandle hChannel);
/// Closes the link and waits for the receive thread; no event follows. 0 or -1.
KESTO_EXPORT int32_t vexo_cclient_vexochannel_stop(VexoCHandle hChannel);
/// Stops and frees the channel. 0 or -1.
KESTO_EXPORT int32_t vexo_cclient_vexochannel_release(VexoCHandle hChannel);
/// A pan-tilt command of a live channel (9 up, 10 down, 11 left, 12 right, 0 stop) at the speed.
/// 0 sent, -1 not linked.
KESTO_EXPORT int32_t vexo_cclient_vexochannel_sendPTZCmd(VexoCHandle hChannel, int32_t nCommand,
                                                         int32_t nSpeed);
/// Searches the recordings of a replay channel: the 64-bit channel mask as its low and high half
/// (the device protocol carries the low half), the record type mask (255 all), and the start and
/// end date and time. Found files arrive through operation 17. 0 sent, -1 not linked.
KESTO_EXPORT int32_t vexo_cclient_vexochannel_searchRemoteFile(
    VexoCHandle hChannel, uint32_t dwMaskLow, uint32_t dwMaskHigh, int32_t nType,
    int32_t nStartYear, int32_t nStartMonth, int32_t nStartDay, int32_t nStartHour,
    int32_t nStartMinute, int32_t nStartSecond, int32_t nEndYear, int32_t nEndMonth,
    int32_t nEndDay, int32_t nEndHour, int32_t nEndMinute, int32_t nEndSecond);
/// Opens a recording for playback (at most 259 bytes); the answer arrives through operation 18.
/// 0 sent, -1 not linked or the name does not fit.
KESTO_EXPORT int32_t vexo_cclient_vexochannel_remoteFileRequest(VexoCHandle hChannel,
                                                                const char* pszName);
/// Controls the playback of the opened recording (VEXOC_FILE_ codes). 0 sent, -1 not linked, no
/// recording opened, an unknown code, or a play whose token is not the last request's.
KESTO_EXPORT int32_t vexo_cclient_vexochannel_remoteFileCtrlRequest(VexoCHandle hChannel,
                                                                    int32_t nCode, int32_t a,
                                                                    int32_t b, int32_t c);
